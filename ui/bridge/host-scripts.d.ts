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

/** The host's message handlers; only the bridge world (bridge-world-script.js) sees them. */
interface HostMessageHandlers {
  /** A call's text; resolves with the reply's text, rejects with the host's error. */
  fiskora: { postMessage(text: string): Promise<string> };
  fiskora_ready: { postMessage(text: string): void };
}

interface Window {
  __FISKORA__?: FiskoraBridge;
  webkit: { messageHandlers: HostMessageHandlers };
}

// Put in place by the host before a script is installed.
declare const HOST_CHANNEL: HostTransport;
declare const PAGE_PROTOCOL: string;
/** The application's page origin, as a JSON string. */
declare const APP_ORIGIN: string;
