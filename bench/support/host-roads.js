// The roads a project's bytes take between the host and the page, by name, for the benchmark of the
// host's road alone: `open` reads the file the next file dialog answers into `window.benchBytes`,
// `save` writes them back to it. The page's byte helpers take the web process extension where it is
// loaded (the save then goes into the file the host stages beside the project), else the asset origin.
"use strict";

const ROADS = {
  "the page's byte road": {
    open: `
      const target = await TarvoHostInterface.invoke("pick_project", { bytesByToken: true });
      window.benchTarget = target;
      window.benchBytes = await TarvoHostInterface.receiveBytes(target.packageToken);
      return window.benchBytes.byteLength;`,
    save: `
      const bytesToken = await TarvoHostInterface.sendBytes(window.benchBytes, window.benchTarget.token);
      await TarvoHostInterface.invoke("write_project", { token: window.benchTarget.token, bytesBase64: "", bytesToken });
      return true;`,
  },
};

module.exports = { ROADS };
