// A catalogue write in the window: a new ingredient at 0.0325 EGP a gram, saved through the local service
// (cross-origin, Idempotency-Key included) and listed with its fractional cost.
const table = () => document.querySelector('table[aria-label="Ingredients"]');
// A window without a sign-in goes to the sign-in page first, and back to the list after it.
await until('the list or the sign-in page', () => table() || location.pathname === '/login');
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
await until('the ingredients list', () => table() && text(table()).includes('Almond milk'));
button(document, 'New ingredient').click();
const dialog = await until('the new ingredient dialog', () => document.querySelector('[role="dialog"]'));
await until('the name field', () => field(dialog, 'Name'));
type(field(dialog, 'Name'), 'Allspice from the desktop');
type(field(dialog, 'Standard cost (EGP per g)'), '0.0325');
button(dialog, 'Save').click();
await until('"Changes saved"', () => toasts().some((t) => text(t).includes('Changes saved')));
const row = await until('the new row', () =>
  [...table().querySelectorAll('tr')].find((r) => text(r).includes('Allspice from the desktop')),
);
report(`ingredient listed: ${text(row)}`);
return 'ingredient done';
