// Helpers of the window journeys' probes. A probe runs in a script world of its own after each page
// load (TAVRO_DEBUG_PROBE); it shares the page's document, not its scripts. It acts through the DOM
// and tells the test what it saw with report().
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, fn, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} on ${location.pathname}${location.search}`);
    await sleep(100);
  }
}
// Direction isolates (around file names in notices) are invisible: compare without them.
const text = (el) => (el?.textContent ?? '').replace(/[\u2066-\u2069]/g, '').replace(/\s+/g, ' ').trim();
function field(root, label) {
  const l = [...root.querySelectorAll('label')].find((x) => text(x) === label || text(x) === `${label} *`);
  return l?.control ?? (l?.htmlFor ? document.getElementById(l.htmlFor) : null);
}
function button(root, name) {
  return [...root.querySelectorAll('button')].find(
    (b) => text(b) === name || b.getAttribute('aria-label') === name,
  );
}
function type(input, value) {
  input.focus();
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  input.dispatchEvent(new Event('change', { bubbles: true }));
}
const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')];
async function signIn(email, password) {
  const form = await until('the sign-in form', () => field(document, 'Email address') && document);
  type(field(form, 'Email address'), email);
  type(field(form, 'Password'), password);
  button(form, 'Sign in').click();
  await until('the signed-in page', () => location.pathname !== '/login');
}
