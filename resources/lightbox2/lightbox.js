/*
 * Quillary Pro lightbox: shows the picture of a link in an overlay above the
 * page instead of leaving the page.
 *
 * Links with rel="lightbox" open alone; links with rel="lightbox[name]" form
 * the group "name" and the overlay offers the previous and next picture of
 * that group (also with the arrow keys). A click on the dark background,
 * the close button or the Escape key closes the overlay. The caption is the
 * link's title attribute. Everything is built with DOM calls (no markup is
 * ever made from names or titles).
 */
(function () {
  "use strict";

  var overlay, frame, picture, caption, counter, prevButton, nextButton;
  var group = [];
  var current = 0;

  function relGroup(link) {
    var rel = link.getAttribute("rel") || "";
    var m = /^lightbox(?:\[(.*)\])?$/i.exec(rel.replace(/^\s+|\s+$/g, ""));
    if (!m) return null;
    return m[1] === undefined ? "" : m[1];
  }

  function linksOf(name) {
    var all = document.getElementsByTagName("a");
    var found = [];
    for (var i = 0; i < all.length; i++) {
      if (relGroup(all[i]) === name && all[i].getAttribute("href")) found.push(all[i]);
    }
    return found;
  }

  function element(tag, className) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    return e;
  }

  function build() {
    if (overlay) return;
    overlay = element("div", "lightbox-overlay");
    frame = element("div", "lightbox-frame");
    picture = element("img", "lightbox-picture");
    caption = element("div", "lightbox-caption");
    counter = element("div", "lightbox-counter");
    prevButton = element("a", "lightbox-prev");
    nextButton = element("a", "lightbox-next");
    var closeButton = element("a", "lightbox-close");
    prevButton.href = "#";
    nextButton.href = "#";
    closeButton.href = "#";
    prevButton.appendChild(document.createTextNode("\u2039"));
    nextButton.appendChild(document.createTextNode("\u203A"));
    closeButton.appendChild(document.createTextNode("\u00D7"));
    frame.appendChild(picture);
    frame.appendChild(prevButton);
    frame.appendChild(nextButton);
    frame.appendChild(closeButton);
    frame.appendChild(caption);
    frame.appendChild(counter);
    overlay.appendChild(frame);
    document.body.appendChild(overlay);

    overlay.onclick = function (ev) {
      if ((ev || window.event).target === overlay) hide();
    };
    closeButton.onclick = function () { hide(); return false; };
    prevButton.onclick = function () { show(current - 1); return false; };
    nextButton.onclick = function () { show(current + 1); return false; };
    picture.onclick = function () { if (group.length > 1) show(current + 1); };
  }

  function show(i) {
    if (i < 0 || i >= group.length) return;
    current = i;
    var link = group[i];
    picture.removeAttribute("src");
    picture.setAttribute("src", link.getAttribute("href"));
    picture.setAttribute("alt", link.getAttribute("title") || "");
    caption.textContent = link.getAttribute("title") || "";
    counter.textContent = group.length > 1 ? (i + 1) + " / " + group.length : "";
    prevButton.style.visibility = i > 0 ? "visible" : "hidden";
    nextButton.style.visibility = i < group.length - 1 ? "visible" : "hidden";
    overlay.style.display = "block";
    if (window.LightboxEffect) window.LightboxEffect(overlay);
  }

  function hide() {
    if (overlay) overlay.style.display = "none";
  }

  function open(link) {
    build();
    var name = relGroup(link);
    group = name === "" ? [link] : linksOf(name);
    var at = 0;
    for (var i = 0; i < group.length; i++) if (group[i] === link) at = i;
    show(at);
  }

  function onClick(ev) {
    ev = ev || window.event;
    var t = ev.target || ev.srcElement;
    while (t && t.nodeName && t.nodeName.toLowerCase() !== "a") t = t.parentNode;
    if (!t || !t.getAttribute || relGroup(t) === null || !t.getAttribute("href")) return;
    if (ev.preventDefault) ev.preventDefault();
    ev.returnValue = false;
    open(t);
  }

  function onKey(ev) {
    if (!overlay || overlay.style.display !== "block") return;
    ev = ev || window.event;
    var k = ev.key || ev.keyCode;
    if (k === "Escape" || k === 27) hide();
    else if (k === "ArrowLeft" || k === 37) show(current - 1);
    else if (k === "ArrowRight" || k === 39) show(current + 1);
  }

  if (document.addEventListener) {
    document.addEventListener("click", onClick, false);
    document.addEventListener("keydown", onKey, false);
  } else if (document.attachEvent) {
    document.attachEvent("onclick", onClick);
    document.attachEvent("onkeydown", onKey);
  }

  window.Lightbox = { open: open, close: hide };
})();
