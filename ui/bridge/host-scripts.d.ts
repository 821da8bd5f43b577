// What the scripts the host installs into the page see besides the DOM.

/** The backend's side of the message channel (Backend::channel_script). */
interface HostTransport {
  /** Sends a call's text; resolves with the reply's text, rejects with an Error holding the host's text. */
  post(text: string): Promise<string>;
  /** Tells the host the page can take its events. */
  ready(): void;
}

type EventHandler = (payload: unknown) => void;

interface FiskoraBridge {
  invoke(cmd: string, args?: unknown, onEvent?: EventHandler): Promise<unknown>;
  listen(event: string, handler: EventHandler): () => void;
  unlisten(event: string, handler?: EventHandler): void;
  __dispatch(event: string, payload: unknown): void;
}

/** Cookies by name, as kept in localStorage or sessionStorage. */
type CookieJar = Record<string, { value: string; expires?: number }>;

interface Window {
  __FISKORA__?: FiskoraBridge;
}

// Put in place by the host before the script is installed.
declare const HOST_CHANNEL: HostTransport;
declare const PAGE_PROTOCOL: string;
