// Test support: a wall clock from the platform's own tz data, standing in for the core's
// calendar where a test is about the export rather than about time zones.
import type { LocalParts, LocalPartsFn } from './types';

export const intlLocalParts: LocalPartsFn = (instantMs, timeZone): LocalParts => {
  const f = new Intl.DateTimeFormat('en-GB', {
    timeZone,
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  });
  const p = Object.fromEntries(f.formatToParts(new Date(instantMs)).map((x) => [x.type, x.value]));
  return { date: `${p.year}-${p.month}-${p.day}`, hour: Number(p.hour), minute: Number(p.minute) };
};
