import '@testing-library/jest-dom/vitest'
import { cleanup } from '@testing-library/react'
import { afterEach } from 'vitest'

afterEach(() => cleanup())

// jsdom lacks scrolling; the router restores scroll positions on navigation.
window.scrollTo = () => {}
