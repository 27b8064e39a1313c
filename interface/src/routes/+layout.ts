// Every route is rendered in the page: the service and the desktop host serve one index.html.
export const ssr = false;
export const prerender = false;
