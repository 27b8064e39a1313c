import type { Reroute } from '@sveltejs/kit';

// The page shell's own file name (the desktop host's start page, a bookmarked shell) is the root route.
export const reroute: Reroute = ({ url }) => (url.pathname === '/index.html' ? '/' : undefined);
