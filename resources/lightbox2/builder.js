/* Quillary Pro: a tiny element builder (the second lightbox's companion). */
var Builder = {
  node: function (tag, attributes) {
    "use strict";
    var e = document.createElement(tag);
    if (attributes) {
      for (var k in attributes) {
        if (Object.prototype.hasOwnProperty.call(attributes, k)) e.setAttribute(k, attributes[k]);
      }
    }
    return e;
  }
};
