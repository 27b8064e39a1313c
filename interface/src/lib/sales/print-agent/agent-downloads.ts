// Where this installation offers the print agent's installers: a build setting, since the
// agent is a separate program each operator publishes where it suits them.
const base = __NEGOVA_PRINT_AGENT_DOWNLOADS__.replace(/\/+$/, '');

export interface AgentPackage {
	system: 'windows' | 'linux';
	title: string;
	file: string;
	size: string;
	/** Null when this installation publishes no installers. */
	href: string | null;
}

const packageOf = (
	system: AgentPackage['system'],
	title: string,
	file: string,
	size: string
): AgentPackage => ({ system, title, file, size, href: base ? `${base}/${file}` : null });

export const AGENT_PACKAGES: readonly AgentPackage[] = [
	packageOf('windows', 'Windows 10 / 11', 'negova-print-setup.zip', '4.5 MB'),
	packageOf('linux', 'Linux Mint / Ubuntu / Debian', 'negova-print-setup-linux.zip', '1 MB')
];
