// A stock write in the window: waste recorded at a branch (a ledger movement, cross-origin with its
// Idempotency-Key) and listed in the waste log with its reason.
const table = () => document.querySelector('table[aria-label="Waste entries"]');
await until('the log or the sign-in page', () => table() || location.pathname === '/login');
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
await until('the waste log', () => table());
const record = await until('"Record waste"', () => button(document, 'Record waste'));
record.click();
const dialog = await until('the waste dialog', () => document.querySelector('[role="dialog"]'));
// The ingredient is a list box: opened and chosen from the keyboard, as a person without a mouse would.
const trigger = await until('the ingredient choice', () => dialog.querySelector('[role="combobox"]'));
trigger.focus();
trigger.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
const option = await until('the almond milk option', () =>
  [...document.querySelectorAll('[role="option"]')].find((o) => text(o).startsWith('Almond milk')),
);
option.focus();
option.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
await until('the on-hand line', () => text(dialog).includes('on hand'));
type(field(dialog, 'Quantity'), '250');
type(field(dialog, 'Note'), 'Carton split in the desktop');
button(dialog, 'Record').click();
await until('"Waste recorded"', () => toasts().some((t) => text(t).includes('Waste recorded')));
const row = await until('the new entry', () =>
  [...table().querySelectorAll('tr')].find((r) => text(r).includes('Almond milk') && text(r).includes('250')),
);
report(`waste listed: ${text(row)}`);
return 'waste done';
