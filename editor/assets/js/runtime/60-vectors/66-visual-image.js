// Pictures in the player are drawn through their kind's one view; the box's shadow and blur are taken
// from the style the pictures' pipeline renders, with the adjustment sections that are off left out.

objectEffectFilters.image = function imageEffectFilter(player, object) {
  return objectEffectFilter(core.imageAdjustmentStyleForRender(object.style));
};
