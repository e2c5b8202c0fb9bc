// Pictures in the player are drawn through their kind's one view; the box's shadow and blur are taken
// from the style the pictures' pipeline renders, with the adjustment sections that are off left out. A
// player that shows slides on a screen has each picture made at the pixels its box is seen at, and
// made again when the stage is fitted at another scale.

objectEffectFilters.image = function imageEffectFilter(player, object) {
  return objectEffectFilter(core.imageAdjustmentStyleForRender(object.style));
};

objectVisualBuilders.image = function buildImageVisual(player, object, inner) {
  const look = () => ({ view: seenPictureView(player, object) });
  objectKinds.kindView(object)(inner, object, { ...RUNTIME_KIND_VIEW_CONTEXT, pictureLook: look });
  const image = inner.querySelector(":scope > .image-picture");
  if (!image || !player.picturesAsSeen) return;
  const show = () => objectKinds.styleImageView(image, inner, object, look());
  player.seenPictures.add(show);
  player.slideCleanups.push(() => player.seenPictures.delete(show));
};

// The frame a picture is seen in on the screen, for a player that shows pictures at that size (in the
// desktop host decoded there, at the smallest reduction that covers it); null for one drawing for paper.
function seenPictureView(player, object) {
  if (!player.picturesAsSeen) return null;
  const content = isRecord(object.content) ? object.content : {};
  return { width: core.num(object.width, 1), height: core.num(object.height, 1), scale: stageDeviceScale(player),
    natural: { width: core.num(content.naturalWidth, 0), height: core.num(content.naturalHeight, 0) } };
}
