// Which capabilities each screen's address needs, as its route declares them (`screenRoute({ requires })`),
// so navigation shows an entry exactly when its page would open, without repeating the list.
const accessByPath = new Map<string, readonly string[]>()

export function declareRouteAccess(path: string, any: readonly string[]) {
  accessByPath.set(path, any)
}

/** The capabilities the screen at a path declares (undefined: its route declares none). */
export function routeRequires(path: string): readonly string[] | undefined {
  return accessByPath.get(path)
}
