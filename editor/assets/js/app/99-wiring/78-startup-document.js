// The blank document the editor starts with. The interface language may arrive after it was made (the
// suite's settings apply once the page runs); while nobody has changed it, it is made again in that
// language, so its title, slide names and layout names are not left in the language of the start.

let startupBlankProject = null;

function showStartupBlankProject() {
  replaceProject(createBlankProject());
  startupBlankProject = project;
  setCurrentSlide(project.slides[0].id);
  setSlideSelection([currentSlideId], currentSlideId);
  resetHistory();
}

// Answers whether the start-up document was made again.
function renewUntouchedStartupProject() {
  if (!project || project !== startupBlankProject || dirty || historyIndex !== 0 || history.length !== 1) return false;
  clearSelection();
  showStartupBlankProject();
  return true;
}
