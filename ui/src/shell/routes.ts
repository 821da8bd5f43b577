// Every page of the program and its path, in one place: the route table (app/app-routes.tsx) draws
// a page for each name, and the navigation, the palette and the rail link to them by name.
// Adding a page: a name and path here, its page in the route table (the type checker asks for
// it), and an item in nav-items.ts if the sidebar should show it.
export const ROUTES = {
  ratio: "/ratio",
  sptMasaPpn: "/spt-masa-ppn",
  equalisasi: "/equalisasi",
  sptTahunan: "/spt-tahunan",
  pembayaranPajak: "/pembayaran-pajak",
  clientSettings: "/settings/ticker",
  dataSettings: "/settings/data",
  firmSettings: "/settings/firm",
  aboutSettings: "/settings/about",
} as const;

export type RouteName = keyof typeof ROUTES;

/** Where the page starts and where "/" leads. */
export const HOME_PATH = ROUTES.ratio;

/** The settings pages share this prefix. */
export const SETTINGS_PREFIX = "/settings";
