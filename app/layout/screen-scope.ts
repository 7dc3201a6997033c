import { useRouterState } from '@tanstack/react-router'

/**
 * Whether the screen shown ignores the header's branch or period picker. Only a built screen that declares
 * what it reads is said to ignore one; a placeholder or an unknown page ignores nothing.
 */
export function useIgnoredPickers(): { branch: boolean; period: boolean } {
  const scope = useRouterState({
    select: (s) => [...s.matches].reverse().find((m) => m.staticData?.scope)?.staticData?.scope,
    structuralSharing: true,
  })
  return { branch: scope ? !scope.branch : false, period: scope ? !scope.period : false }
}
