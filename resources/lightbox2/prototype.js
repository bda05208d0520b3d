/*
 * Quillary Pro: the small helper library that the second lightbox loads
 * first. It offers $() (elements by id) and a version marker; the lightbox
 * itself needs nothing more.
 */
var Prototype = { Version: "quillary-1" };
function $(id) {
  return typeof id === "string" ? document.getElementById(id) : id;
}
