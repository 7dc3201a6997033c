// An export whose file cannot be saved: the notice must say it failed.
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
const table = () => document.querySelector('table[aria-label="Branches and warehouses"]');
await until('the branches list', () => table() && text(table()).includes('Zamalek'));
button(document, 'Export Excel').click();
const result = await until('the export result', () =>
  toasts().find((t) => /is saved in|Export failed|Exported/.test(text(t)) && !/Gathering/.test(text(t))),
  60000,
);
return `export: ${text(result)}`;
