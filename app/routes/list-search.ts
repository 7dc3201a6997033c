// List filters declared per list screen: each search parameter is a field of one kind. Parsing is
// forgiving by design: a value that does not parse is treated as absent, so a hand-edited or outdated
// address falls back to the defaults instead of failing.

export type FieldMarks = {
  /** Changing this field does not send the list back to page 1 (tabs, views). */
  keepsPage?: boolean
  /** Reset when the branch in scope changes (the value names something of one branch). */
  branchScoped?: boolean
  /** Not counted as a filter (sorting). */
  notFilter?: boolean
}

export type FieldSpec = FieldMarks &
  (
    | { kind: 'string'; default: string }
    | { kind: 'enum'; values: readonly string[]; default: string }
    | { kind: 'int'; min: number; default: number }
    | { kind: 'page'; default: number }
    | { kind: 'bool'; default: boolean }
    | { kind: 'date'; default: string }
    | { kind: 'sort'; default: string }
  )

export type ListSpec = Record<string, FieldSpec>
export type FieldValue = string | number | boolean
export type ListValues<S extends ListSpec> = { [K in keyof S]: S[K]['default'] }

export const field = {
  string: (marks: FieldMarks & { default?: string } = {}): FieldSpec & { default: string } => ({
    default: '',
    ...marks,
    kind: 'string',
  }),
  /** An enum's default is the given one, else its first value. */
  enum: (
    values: readonly string[],
    marks: FieldMarks & { default?: string } = {},
  ): FieldSpec & { default: string } => ({
    default: values[0] ?? '',
    ...marks,
    kind: 'enum',
    values,
  }),
  int: (min: number, defaultValue: number, marks: FieldMarks = {}): FieldSpec & { default: number } => ({
    ...marks,
    kind: 'int',
    min,
    default: defaultValue,
  }),
  page: (marks: FieldMarks = {}): FieldSpec & { default: number } => ({
    ...marks,
    kind: 'page',
    default: 1,
    keepsPage: true,
  }),
  bool: (marks: FieldMarks & { default?: boolean } = {}): FieldSpec & { default: boolean } => ({
    default: false,
    ...marks,
    kind: 'bool',
  }),
  date: (marks: FieldMarks = {}): FieldSpec & { default: string } => ({
    ...marks,
    kind: 'date',
    default: '',
  }),
  sort: (marks: FieldMarks = {}): FieldSpec & { default: string } => ({
    ...marks,
    kind: 'sort',
    default: '',
    notFilter: true,
  }),
}

function parseInteger(raw: unknown): number | undefined {
  if (typeof raw === 'number') return Number.isInteger(raw) ? raw : undefined
  if (typeof raw === 'string' && raw.trim() !== '' && /^\s*[-+]?\d+\s*$/.test(raw)) return Number(raw)
  return undefined
}

/** The field's value from an address value, or undefined when it does not parse. */
export function parseField(spec: FieldSpec, raw: unknown): FieldValue | undefined {
  if (raw === undefined || raw === null) return undefined
  switch (spec.kind) {
    case 'string':
      if (typeof raw === 'string') return raw
      if (typeof raw === 'number' && Number.isFinite(raw)) return String(raw)
      return undefined
    case 'enum': {
      const text = typeof raw === 'number' ? String(raw) : raw
      return typeof text === 'string' && spec.values.includes(text) ? text : undefined
    }
    case 'int': {
      const n = parseInteger(raw)
      return n !== undefined && n >= spec.min ? n : undefined
    }
    case 'page': {
      const n = parseInteger(raw)
      return n !== undefined && n >= 1 ? n : undefined
    }
    case 'bool':
      if (raw === true || raw === 'true' || raw === '1' || raw === 1) return true
      if (raw === false || raw === 'false' || raw === '0' || raw === 0) return false
      return undefined
    case 'date':
      return typeof raw === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(raw) ? raw : undefined
    case 'sort':
      return typeof raw === 'string' && /^-?[A-Za-z0-9_.]+$/.test(raw) ? raw : undefined
  }
}

/** Every field's value, defaults filled in. */
export function parseListValues<S extends ListSpec>(spec: S, search: Record<string, unknown>): ListValues<S> {
  const out: Record<string, FieldValue> = {}
  for (const [name, f] of Object.entries(spec)) out[name] = parseField(f, search[name]) ?? f.default
  return out as ListValues<S>
}

/**
 * The route's search validator: each declared field keeps its value only when it parses and differs
 * from its default (so defaults never appear in the address); `extra` names plain optional text
 * parameters (dialogs, selected records).
 */
export function listSearch<S extends ListSpec, E extends string = never>(spec: S, extra: readonly E[] = []) {
  return (search: Record<string, unknown>) => {
    const out: Record<string, FieldValue | undefined> = {}
    for (const [name, f] of Object.entries(spec)) {
      const value = parseField(f, search[name])
      out[name] = value === undefined || value === f.default ? undefined : value
    }
    for (const name of extra) out[name] = optionalText(search[name])
    return out as { [K in keyof S]?: S[K]['default'] } & { [K in E]?: string }
  }
}

/** Plain optional text parameters only. */
export function textSearch<E extends string>(names: readonly E[]) {
  return (search: Record<string, unknown>) => {
    const out: Record<string, string | undefined> = {}
    for (const name of names) out[name] = optionalText(search[name])
    return out as { [K in E]?: string }
  }
}

export function optionalText(raw: unknown): string | undefined {
  if (typeof raw === 'string') return raw === '' ? undefined : raw
  if (typeof raw === 'number' && Number.isFinite(raw)) return String(raw)
  if (typeof raw === 'boolean') return String(raw)
  return undefined
}
