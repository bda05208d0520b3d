/* Quillary Pro: the fade-in used by the second lightbox. */
window.LightboxEffect = function (element) {
  "use strict";
  var opacity = 0;
  element.style.opacity = "0";
  var step = function () {
    opacity += 0.1;
    element.style.opacity = String(Math.min(opacity, 1));
    if (opacity < 1) window.setTimeout(step, 20);
  };
  step();
};
