// The Employees screen in the window: add someone on the staff app and see them listed (a write that crosses
// from the tavro:// page to the local service with its Idempotency-Key).
const table = () => document.querySelector('table[aria-label="Employees"]');
// The page first asks the router where to go: the sign-in page or the list.
await until('the sign-in page or the list', () => location.pathname === '/login' || table(), 90000);
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
await until('the employees list', () => table() && text(table()).includes('Ahmed Samir'), 60000);
button(document, 'Add employee').click();
const dialog = await until('the add dialog', () => document.querySelector('[role="dialog"]'));
await until('the name field', () => field(dialog, 'Name'));
type(field(dialog, 'Name'), 'Desktop Hire');
type(field(dialog, 'WhatsApp number'), '01001117777');
const zamalek = await until('the Zamalek box', () =>
  [...dialog.querySelectorAll('label')].find((l) => text(l) === 'Zamalek')?.querySelector('input'),
);
zamalek.click();
button(dialog, 'Save').click();
await until('"Employee added"', () => toasts().some((t) => text(t).includes('Employee added')));
await until('the new row', () => text(table()).includes('Desktop Hire'));
return 'employee added and listed';
