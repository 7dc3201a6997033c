// The menu screen in the window: a category created from its dialog (a write that crosses from the tavro:// page
// to the local service with its Idempotency-Key) and shown among the categories.
const card = (name) => [...document.querySelectorAll('article')].find((a) => a.getAttribute('aria-label') === name);
await until('the sign-in page or the categories', () => location.pathname === '/login' || card('Hot coffee'), 90000);
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
await until('the categories', () => card('Hot coffee'), 60000);
button(document, 'New category').click();
const dialog = await until('the category dialog', () => document.querySelector('[role="dialog"]'));
await until('the name field', () => field(dialog, 'Name'));
type(field(dialog, 'Name'), 'Desktop specials');
button(dialog, 'Save').click();
await until('"Changes saved"', () => toasts().some((t) => text(t).includes('Changes saved')));
await until('the new category', () => card('Desktop specials'));
return 'category added and listed';
