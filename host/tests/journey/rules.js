// The attendance rules in the window: a business rule changed, the old → new confirmation, and the save (a
// PUT from the tavro:// page to the local service).
await until('the sign-in page or the rules', () => location.pathname === '/login' || field(document, 'Hours a day'), 90000);
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
const hours = await until('the rules form', () => field(document, 'Hours a day'), 60000);
type(hours, '9');
button(document, 'Save').click();
const confirm = await until('the confirmation', () => document.querySelector('[role="alertdialog"]'));
await until('the change listed', () => text(confirm).includes('Hours a day: 8 → 9'));
button(confirm, 'Save the changes').click();
await until('"Rules saved"', () => toasts().some((t) => text(t).includes('Rules saved')));
return 'rules saved';
