import { describe, expect, it } from 'vitest'
import {
  branchFigures,
  commonFields,
  createBody,
  defaultBranchValues,
  floatPiastres,
  fractionFromPercent,
  percentFromFraction,
  printerLabel,
  updateBody,
  valuesFromBranch,
  type BranchRecord,
} from './branch-form'
import { validateBranch } from './branch-validation'

const stored: BranchRecord = {
  id: 'b1',
  org_id: 'o1',
  kind: 'branch',
  name: 'Zamalek',
  address: '26 July St',
  phone: '0227350000',
  timezone: 'Africa/Cairo',
  is_active: true,
  printer_brand: 'epson',
  printer_ip: '192.168.1.100',
  printer_port: 9100,
  latitude: 30.06,
  longitude: 31.22,
  geo_radius_meters: 200,
  tax_rate: 0.145,
  tax_inclusive: true,
  service_charge_rate: 0.12,
  service_charge_taxable: false,
  old_bill_hours: 3,
  standard_float: 50000,
  day_starts_at: '00:00',
  day_starts_from: null,
  previous_day_starts_at: '00:00',
  name_translations: null,
  created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-01T00:00:00Z',
}

describe('rates, the float and cleared fields', () => {
  it.each([
    [14, 0.14],
    [14.5, 0.145],
    [0, 0],
    [100, 1],
    [12.3456789, 0.123457],
    [Number.NaN, 0],
    [null, 0],
  ])('%s per cent is sent as the fraction %s', (percent, fraction) => {
    expect(fractionFromPercent(percent)).toBe(fraction)
  })

  it.each([
    [0.145, 14.5],
    [0.14, 14],
    [0.07, 7],
    [null, 0],
    [Number.POSITIVE_INFINITY, 0],
  ])('a stored %s shows as %s per cent', (fraction, percent) => {
    expect(percentFromFraction(fraction)).toBe(percent)
  })

  it.each([
    ['12.34', 1234],
    ['12.345', 1235],
    ['0', 0],
    ['', null],
    ['  ', null],
  ])('a float of "%s" pounds is sent as %s piastres', (typed, piastres) => {
    expect(floatPiastres(typed)).toBe(piastres)
  })

  it('sends null, not 0, for a cleared latitude and empty text', () => {
    const values = { ...valuesFromBranch(stored), latitude: '', address: '  ', phone: '' }
    const body = commonFields(values)
    expect(body.latitude).toBeNull()
    expect(body.longitude).toBe(31.22)
    expect(body.address).toBeNull()
    expect(body.phone).toBeNull()
  })

  it('keeps the Arabic name through an edit, and a cleared one removes it', () => {
    const named = { ...stored, name_translations: { ar: 'الزمالك' } }
    expect(commonFields(valuesFromBranch(named)).name_translations).toEqual({ ar: 'الزمالك' })
    expect(commonFields({ ...valuesFromBranch(named), name_ar: ' ' }).name_translations).toBeNull()
    expect(
      commonFields(valuesFromBranch({ ...stored, name_translations: null })).name_translations,
    ).toBeNull()
  })

  it('clears brand, IP and port when the printer is turned to none', () => {
    const body = commonFields({ ...valuesFromBranch(stored), printer: 'none' })
    expect(body).toMatchObject({ printer_brand: null, printer_ip: null, printer_port: null })
  })

  it('sends all four tax fields as null when the override is off', () => {
    const on = commonFields({ ...valuesFromBranch(stored), tax_rate: '14' })
    expect(on).toMatchObject({
      tax_rate: 0.14,
      tax_inclusive: true,
      service_charge_rate: 0.12,
      service_charge_taxable: false,
    })
    const off = commonFields({ ...valuesFromBranch(stored), tax_override: false })
    expect(off).toMatchObject({
      tax_rate: null,
      tax_inclusive: null,
      service_charge_rate: null,
      service_charge_taxable: null,
    })
  })
})

describe('request bodies', () => {
  it('creates a branch with its hours and float in the one request, and a warehouse without them', () => {
    const branch = createBody(
      { ...defaultBranchValues('branch'), name: ' Dokki ', standard_float: '12.34' },
      'o1',
    )
    expect(branch).toMatchObject({
      org_id: 'o1',
      kind: 'branch',
      name: 'Dokki',
      old_bill_hours: 3,
      standard_float: 1234,
    })
    expect(branch).toMatchObject({
      timezone: 'Africa/Cairo',
      is_active: true,
      printer_brand: null,
      tax_rate: null,
    })
    const warehouse = createBody({ ...defaultBranchValues('warehouse'), name: 'Store' }, 'o1')
    expect(warehouse.kind).toBe('warehouse')
    expect(warehouse).not.toHaveProperty('old_bill_hours')
    expect(warehouse).not.toHaveProperty('standard_float')
  })

  it('sends the kind on an edit only when it changed', () => {
    expect(updateBody(valuesFromBranch(stored), stored)).not.toHaveProperty('kind')
    expect(updateBody({ ...valuesFromBranch(stored), kind: 'warehouse' }, stored).kind).toBe('warehouse')
  })

  it('reads a record back into the values it was saved from', () => {
    const values = valuesFromBranch(stored)
    expect(values).toMatchObject({
      tax_override: true,
      tax_rate: '14.5',
      standard_float: '500',
      printer: 'epson',
    })
    expect(updateBody(values, stored)).toMatchObject({
      tax_rate: 0.145,
      standard_float: 50000,
      printer_port: 9100,
      latitude: 30.06,
    })
    expect(
      valuesFromBranch({ ...stored, tax_rate: null, tax_inclusive: null, service_charge_rate: null })
        .tax_override,
    ).toBe(false)
  })
})

describe('list figures and labels', () => {
  it('counts total, active, warehouses and inactive', () => {
    const rows = [
      { kind: 'branch' as const, is_active: true },
      { kind: 'branch' as const, is_active: false },
      { kind: 'warehouse' as const, is_active: true },
    ]
    expect(branchFigures(rows)).toEqual({ total: 3, active: 2, warehouses: 1, inactive: 1 })
  })

  it('writes the printer as brand @ IP:port, and nothing without a printer', () => {
    expect(printerLabel(stored)).toBe('epson @ 192.168.1.100:9100')
    expect(printerLabel({ ...stored, printer_ip: null })).toBe('epson')
    expect(printerLabel({ ...stored, printer_brand: null })).toBeNull()
  })
})

describe('dialog checks', () => {
  const valid = { ...defaultBranchValues('branch'), name: 'Dokki' }
  it.each([
    [{ name: '  ' }, 'name', 'branches.validation.required'],
    [{ timezone: '' }, 'timezone', 'branches.validation.required'],
    [{ tax_rate: '101' }, 'tax_rate', 'branches.validation.percent'],
    [{ service_charge_rate: '-1' }, 'service_charge_rate', 'branches.validation.percent'],
    [{ old_bill_hours: '0' }, 'old_bill_hours', 'branches.validation.hours'],
    [{ old_bill_hours: '169' }, 'old_bill_hours', 'branches.validation.hours'],
    [{ old_bill_hours: '2.5' }, 'old_bill_hours', 'branches.validation.hours'],
    [{ standard_float: '-0.01' }, 'standard_float', 'branches.validation.float'],
    [{ latitude: 'north' }, 'latitude', 'branches.validation.number'],
  ])('refuses %j', (change, field, key) => {
    expect(validateBranch({ ...valid, ...change })).toEqual({ [field]: key })
  })

  it('accepts the defaults with a name, and a warehouse without hours', () => {
    expect(validateBranch(valid)).toEqual({})
    expect(
      validateBranch({ ...defaultBranchValues('warehouse'), name: 'Store', old_bill_hours: '' }),
    ).toEqual({})
  })
})
