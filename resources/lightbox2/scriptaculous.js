/*
 * Quillary Pro: loader of the effect modules. The page loads this file as
 * "scriptaculous.js?load=effects,builder"; each module named in "load" is
 * the file of that name with ".js", beside this one.
 */
(function () {
  "use strict";
  var scripts = document.getElementsByTagName("script");
  for (var i = 0; i < scripts.length; i++) {
    var src = scripts[i].getAttribute("src") || "";
    var m = /^(.*\/)?scriptaculous\.js(\?.*)?$/.exec(src);
    if (!m) continue;
    var base = m[1] || "";
    var query = m[2] || "";
    var load = /[?&]load=([a-z,]*)/.exec(query);
    var modules = load ? load[1].split(",") : ["effects", "builder"];
    for (var j = 0; j < modules.length; j++) {
      if (!/^[a-z]+$/.test(modules[j])) continue;
      document.write('<script type="text/javascript" src="' + base + modules[j] + '.js"><\/script>');
    }
    break;
  }
})();
