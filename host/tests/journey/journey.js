// The desktop journey: sign in against the local service, create a branch and see it listed, export
// the list twice, and ask for the folder of the second file. After a reload that followed a crash of the
// page's process, it reports the notice the page shows instead, then what the page says while the
// service is stopped and started again.
const notice = await (async () => {
  const end = Date.now() + 8000;
  while (Date.now() < end) {
    const t = toasts().map(text).find((x) => x.includes('reloaded'));
    if (t) return t;
    await sleep(100);
  }
  return null;
})();
if (localStorage.getItem('tavro-probe.journey') === 'done') {
  report(`after reload: ${location.pathname} notice: ${notice ?? 'none'}`);
  // The test stops the service, then starts it again: the page says so, then carries on by itself.
  const down = await until(
    'the service notice',
    () => toasts().find((t) => text(t).includes('not answering')),
    60000,
  );
  report(`service down: ${text(down)}`);
  const table = () => document.querySelector('table[aria-label="Branches and warehouses"]');
  await until(
    'the page to carry on',
    () => !toasts().some((t) => text(t).includes('not answering')) && table() && text(table()).includes('Zamalek'),
    90000,
  );
  return 'service back';
}
if (location.pathname === '/login') await signIn('owner@demo.test', __PASSWORD__);
report(`signed in on ${location.pathname}`);
const table = () => document.querySelector('table[aria-label="Branches and warehouses"]');
await until('the branches list', () => table() && text(table()).includes('Zamalek'));
button(document, 'New').click();
const dialog = await until('the new branch dialog', () => document.querySelector('[role="dialog"]'));
await until('the name field', () => field(dialog, 'Name'));
type(field(dialog, 'Name'), 'Dokki from the desktop');
button(dialog, 'Save').click();
await until('"Branch created"', () => toasts().some((t) => text(t).includes('Branch created')));
await until('the new row', () => text(table()).includes('Dokki from the desktop'));
report('branch created and listed');

// Its business day, set in the window: a night that runs to 03:00 counts on the evening's day.
[...table().querySelectorAll('tr')].find((r) => text(r).includes('Dokki from the desktop')).click();
const editing = await until('the edit dialog', () => document.querySelector('[role="dialog"]'));
const start = await until('the day start field', () => field(editing, 'Day starts at'));
type(start, '03:00');
const preview = await until('the example', () => {
  const p = editing.querySelector('[data-testid="day-start-preview"]');
  return p && text(p).includes('counts on') && p;
});
button(editing, 'Save').click();
await until('"Branch updated"', () => toasts().some((t) => text(t).includes('Branch updated')));
await until('the dialog to close', () => !document.querySelector('[role="dialog"]'));
report(`day start saved: ${text(preview)}`);

for (const n of [1, 2]) {
  const before = toasts().length;
  button(document, 'Export Excel').click();
  const saved = await until(`export ${n}`, () =>
    toasts().find((t) => /is saved in|Export failed/.test(text(t)) && !t.dataset.probeSeen),
    60000,
  );
  saved.dataset.probeSeen = '1';
  report(`export ${n}: ${text(saved)}`);
  if (n === 2) button(saved, 'Show in folder')?.click();
  void before;
}
localStorage.setItem('tavro-probe.journey', 'done');
return 'journey done';
