// File systems made for one test or benchmark: a FAT through FUSE (Debian's fusefat) from a sparse
// image, where students carry their work, and a small tmpfs that fills up. Both need root; FAT needs
// /dev/fuse and fusefat with mkfs.vfat as well.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");

// Why no FAT can be mounted here, or null.
function fatMissing() {
  if (process.getuid() !== 0) return "not root";
  if (!fs.existsSync("/dev/fuse")) return "no /dev/fuse";
  for (const tool of ["fusefat", "mkfs.vfat"]) {
    if (spawnSync("bash", ["-c", `command -v ${tool}`]).status !== 0) return `no ${tool} (scripts/setup installs it)`;
  }
  return null;
}

// Mounts a fresh FAT of `megabytes` at `folder`/fat; answers its mount point and `unmount()`.
function mountFat(folder, megabytes) {
  const image = path.join(folder, "fat.img");
  const mountPoint = path.join(folder, "fat");
  fs.mkdirSync(mountPoint, { recursive: true });
  execFileSync("truncate", ["-s", `${megabytes}M`, image]);
  execFileSync("mkfs.vfat", ["-F", "32", image], { stdio: "ignore" });
  execFileSync("fusefat", ["-o", "rw+", image, mountPoint], { stdio: "ignore" });
  return {
    mountPoint,
    unmount() {
      spawnSync("fusermount", ["-u", mountPoint]);
      fs.rmSync(image, { force: true });
    },
  };
}

// Mounts a tmpfs of `megabytes` at `folder`/full; answers its mount point and `unmount()`, or null
// where none can be mounted.
function mountSmallDisk(folder, megabytes) {
  const mountPoint = path.join(folder, "full");
  fs.mkdirSync(mountPoint, { recursive: true });
  if (process.getuid() !== 0 || spawnSync("mount", ["-t", "tmpfs", "-o", `size=${megabytes}m`, "tarvo-full", mountPoint]).status !== 0) return null;
  return { mountPoint, unmount: () => spawnSync("umount", ["-l", mountPoint]) };
}

module.exports = { fatMissing, mountFat, mountSmallDisk };
