// The set-up wizard in the window: a business that just signed up is sent to it on sign-in, saves its details
// and its first branch, starts with an empty menu and opens the dashboard (writes that cross from the tavro://
// page to the local service).
const owner = 'wizard@desktop.test';
// The window remembers the last sign-in: start from the sign-in page as the new owner.
if (!(localStorage.getItem('tavro.auth') ?? '').includes(owner) && location.pathname !== '/login') {
  // As signing out does: the session goes, and with it the demo business's chosen branch and organisation.
  localStorage.removeItem('tavro.auth');
  const prefs = JSON.parse(localStorage.getItem('tavro.app') ?? 'null');
  if (prefs?.state) {
    prefs.state.selectedBranchId = null;
    prefs.state.selectedOrgId = null;
    localStorage.setItem('tavro.app', JSON.stringify(prefs));
  }
  location.assign('/login');
  await sleep(60000);
}
if (location.pathname === '/login') await signIn(owner, __PASSWORD__);
await until('the wizard', () => location.pathname === '/onboarding' && button(document, 'Save and continue'), 60000);
type(await until('the business name', () => field(document, 'Business name')), 'Desktop Roastery');
button(document, 'Save and continue').click();
await until('"Business details saved"', () => toasts().some((t) => text(t).includes('Business details saved')));
type(await until('the branch name', () => field(document, 'Branch name')), 'Window Street');
button(document, 'Save and continue').click();
await until('"Branch added"', () => toasts().some((t) => text(t).includes('Branch added')));
const empty = await until('the empty menu choice', () =>
  [...document.querySelectorAll('button')].find((b) => text(b).startsWith('Start empty')),
);
empty.click();
(await until('the team step', () => button(document, 'Continue'))).click();
(await until('the last step', () => button(document, 'Open the dashboard'))).click();
await until('the dashboard', () => location.pathname === '/', 30000);
return 'wizard finished';
