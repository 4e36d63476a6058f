// Drag regions: a press on an element marked with the drag-region attribute
// moves the window, a double press toggles its maximized state.
const osName = __TEMPLATE_os_name__;
const attribute = 'data-veyra-drag-region';
const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
const interactiveRoles = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

function isClickable(element) {
  if (clickableTags.includes(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabIndex = element.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') return true;
  return interactiveRoles.includes(element.getAttribute('role'));
}

// Walks from the target outward; the first element that decides, decides.
function isDragRegion(event) {
  for (const element of event.composedPath()) {
    if (!(element instanceof HTMLElement)) continue;
    const value = element.getAttribute(attribute);
    if (value === null) {
      if (isClickable(element)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return element === event.target;
  }
  return false;
}

function invokeWindow(command) {
  window.__VEYRA_INTERNALS__.invoke('plugin:window|' + command);
}

// Where the second press of a double click was (macOS maximizes on release).
let pressX = 0;
let pressY = 0;

document.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !isDragRegion(event)) return;
  if (osName === 'macos' && event.detail === 2) {
    pressX = event.clientX;
    pressY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  invokeWindow(event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging');
});

if (osName === 'macos') {
  document.addEventListener('mouseup', (event) => {
    if (event.button !== 0 || event.detail !== 2) return;
    if (event.clientX !== pressX || event.clientY !== pressY || !isDragRegion(event)) return;
    invokeWindow('internal_toggle_maximize');
  });
}
