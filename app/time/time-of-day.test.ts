import { describe, expect, it } from 'vitest'
import {
  display,
  fromMinutes,
  minutesOfDay,
  minutesText,
  normalize,
  overnight,
  parseTyped,
  roundToStep,
  slots,
  span,
  suggestedEnd,
} from './time-of-day'

describe('parseTyped', () => {
  it.each([
    ['9', '09:00'],
    ['930', '09:30'],
    ['0930', '09:30'],
    ['1745', '17:45'],
    ['9:30 م', '21:30'],
    ['9:30م', '21:30'],
    ['٩:٣٠ مساءً', '21:30'],
    ['١٢ ص', '00:00'],
    ['۱۲ ص', '00:00'],
    ['12 pm', '12:00'],
    ['12 am', '00:00'],
    ['9 a.m.', '09:00'],
    ['9.30 P.M.', '21:30'],
    ['  9   30 pm ', '21:30'],
    ['7,15', '07:15'],
    ['7٫15 صباحًا', '07:15'],
    ['24:00', '00:00'],
    ['24', '00:00'],
    ['13 pm', ''],
    ['0 am', ''],
    ['9:75', ''],
    ['25:00', ''],
    ['24:30', ''],
    ['12345', ''],
    ['9 xm', ''],
    ['', ''],
    ['noon', ''],
  ])('%j → %j', (typed, expected) => {
    expect(parseTyped(typed)).toBe(expected)
  })
})

describe('clock texts', () => {
  it('normalises and converts', () => {
    expect(normalize('9:05')).toBe('09:05')
    expect(normalize('23:59')).toBe('23:59')
    expect(normalize('24:00')).toBe('')
    expect(normalize('9:5')).toBe('')
    expect(minutesOfDay('01:30')).toBe(90)
    expect(minutesOfDay('x')).toBeNull()
    expect(fromMinutes(1500)).toBe('01:00')
    expect(fromMinutes(-30)).toBe('23:30')
  })

  it('displays on the 12- or 24-hour clock in both languages', () => {
    expect(display('en', '00:00')).toBe('12:00 AM')
    expect(display('en', '12:05')).toBe('12:05 PM')
    expect(display('en', '21:30')).toBe('9:30 PM')
    expect(display('ar', '21:30')).toBe('9:30 م')
    expect(display('ar', '09:30')).toBe('9:30 ص')
    expect(display('en', '21:30', true)).toBe('21:30')
  })

  it('spans wrap past midnight and flag overnight shifts', () => {
    expect(span('09:00', '09:00')).toBe(0)
    expect(span('09:00', '17:30')).toBe(510)
    expect(span('22:00', '06:00')).toBe(480)
    expect(overnight('22:00', '06:00')).toBe(true)
    expect(overnight('06:00', '22:00')).toBe(false)
  })

  it('suggests a later end only for a likely 12-hour slip', () => {
    expect(suggestedEnd('09:00', '05:00')).toBe('17:00')
    expect(suggestedEnd('22:00', '06:00')).toBeNull() // a real night shift
    expect(suggestedEnd('09:00', '17:00')).toBeNull()
    expect(suggestedEnd('13:00', '00:30')).toBeNull() // 12:30 is before the start
  })

  it('slots and steps', () => {
    expect(slots(15)).toHaveLength(96)
    expect(slots(30).slice(0, 3)).toEqual(['00:00', '00:30', '01:00'])
    expect(roundToStep(52, 15)).toBe(45)
    expect(roundToStep(53, 15)).toBe(60)
  })

  it('minutes as text', () => {
    expect(minutesText('en', 45)).toBe('45 min')
    expect(minutesText('en', 120)).toBe('2 h')
    expect(minutesText('en', 90)).toBe('1 h 30 min')
    expect(minutesText('ar', 90)).toBe('1 س 30 د')
  })
})
