import { Component, type ErrorInfo, type ReactNode } from 'react'
import { ScreenError } from './screen-error'

type State = { error: Error | null; attempt: number }

/** The outermost boundary: anything that escapes the router's own error handling lands here. */
export class AppErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { error: null, attempt: 0 }

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error }
  }

  override componentDidCatch(error: Error, info: ErrorInfo) {
    console.error('Unhandled screen error', error, info.componentStack)
  }

  handleRetry = () => this.setState((s) => ({ error: null, attempt: s.attempt + 1 }))

  override render() {
    if (this.state.error) return <ScreenError onRetry={this.handleRetry} />
    return (
      <div key={this.state.attempt} className="contents">
        {this.props.children}
      </div>
    )
  }
}
