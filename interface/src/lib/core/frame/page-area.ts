import { isCatalogueHost, isUnder } from '../session';

/** Which part of the interface an address belongs to; the shell and the shortcuts depend on it. */
export interface PageArea {
	/** The bare root "/": it only forwards, so it gets no top bar. */
	root: boolean;
	auth: boolean;
	/** Public catalogue pages and sites. */
	catalogue: boolean;
	/** Public staff schedules. */
	schedule: boolean;
	workshop: boolean;
	finance: boolean;
	admin: boolean;
}

export function pageArea(url: URL): PageArea {
	const path = url.pathname;
	return {
		root: path === '/',
		auth: isUnder(path, '/auth'),
		catalogue: isUnder(path, '/catalogo') || isCatalogueHost(url.hostname),
		schedule: isUnder(path, '/horario') || isUnder(path, '/horario-negocio'),
		workshop: isUnder(path, '/pits'),
		finance: isUnder(path, '/finance'),
		admin: isUnder(path, '/admin')
	};
}
