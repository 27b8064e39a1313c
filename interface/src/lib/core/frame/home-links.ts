import { mayOpen, type AccessSource } from '../session';

interface HomeLink {
	href: string;
	label: string;
	/** Permission key needed, when any. */
	needs?: string;
}

const HOME_LINKS: HomeLink[] = [
	{ href: '/home/organization', label: 'Mi Negocio', needs: 'view_organization' },
	{ href: '/ventas/tasa-dolar', label: 'Tasa de Cambio' },
	{ href: '/home/seguridad', label: 'Seguridad' },
	{ href: '/home/passkeys', label: 'Credenciales Biométricas' },
	{ href: '/home/dispositivos', label: 'Dispositivos Activos' },
	{ href: '/home/cambiar-contrasena', label: 'Cambiar contraseña' }
];

/** The screens the home page offers: only those the person's role and rights open. */
export function homeLinks(source: AccessSource, allows: (key: string) => boolean): HomeLink[] {
	return HOME_LINKS.filter(
		(link) => mayOpen(source, link.href) && (!link.needs || allows(link.needs))
	);
}
