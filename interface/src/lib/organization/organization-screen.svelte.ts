import { SvelteSet } from 'svelte/reactivity';
import { errorMessage, organizationApi, type Envelope } from '$lib/core/api';
import { roleKey } from '$lib/core/session';
import { toast } from '$lib/core/toast';
import { assignmentArgs, type AssignmentChoice } from './assignment';
import { settingsBody, settingsFormOf, type SettingsForm } from './business-settings';
import { loadFailure } from './load-failure';
import { isManager } from './member-actions';
import { organizationViewOf, type OrgMember, type OrganizationView } from './organization-view';
import { isRestaurantPlan } from './team-roles';

/** The calls this screen makes; tests hand in a fake. */
export type OrganizationCalls = Pick<
	typeof organizationApi,
	| 'get'
	| 'updateSettings'
	| 'uploadLogo'
	| 'deleteLogo'
	| 'inviteUser'
	| 'changeRole'
	| 'removeUser'
	| 'assignWarehouse'
	| 'meseroPermisos'
	| 'cocinaPermisos'
>;

const LOGO_TYPES = ['image/png', 'image/jpeg'];

/** The organization screen: the view, the business form, and every change, each followed by a re-read. */
export class OrganizationScreenState {
	view = $state<OrganizationView>(organizationViewOf(null));
	form = $state<SettingsForm>(settingsFormOf({}));
	saving = $state(false);
	uploadingLogo = $state(false);
	/** Members whose permission switch is waiting for the service. */
	readonly switching = new SvelteSet<string>();

	readonly restaurant = $derived(isRestaurantPlan(this.view.organization.subscription_plan));
	readonly manager = $derived(isManager(this.view.current_user_role));

	#calls: OrganizationCalls;

	constructor(view: OrganizationView, calls: OrganizationCalls = organizationApi) {
		this.view = view;
		this.form = settingsFormOf(view.organization);
		this.#calls = calls;
	}

	/** Reads the view again; a failure is told and the last view stays. */
	async reload(): Promise<void> {
		try {
			this.view = organizationViewOf((await this.#calls.get()).data);
		} catch (error) {
			toast.error(loadFailure(error).message);
		}
	}

	/** Runs one change, tells its outcome, and reads the view again whatever happened. */
	async #change(call: () => Promise<Envelope>, done: string, failed: string): Promise<boolean> {
		let ok = false;
		try {
			const answer = await call();
			ok = answer.success === true;
			if (ok) toast.success(answer.message || done);
			else toast.error(answer.message || failed);
		} catch (error) {
			toast.error(errorMessage(error, failed));
		}
		await this.reload();
		return ok;
	}

	invite(email: string, role: string): Promise<boolean> {
		if (!email.trim()) {
			toast.error('Ingresa el correo electrónico del usuario a invitar', { reportable: false });
			return Promise.resolve(false);
		}
		if (!role) {
			toast.error('Selecciona un rol antes de enviar la invitación.', { reportable: false });
			return Promise.resolve(false);
		}
		return this.#change(
			() => this.#calls.inviteUser(email.trim(), role),
			'Invitación enviada',
			'Error al invitar'
		);
	}

	changeRole(member: OrgMember, role: string): Promise<boolean> {
		if (!role) {
			toast.error('Por favor selecciona un rol', { reportable: false });
			return Promise.resolve(false);
		}
		return this.#change(
			() => this.#calls.changeRole(member.user_id, role),
			'Rol actualizado exitosamente',
			'Error al cambiar rol'
		);
	}

	remove(member: OrgMember): Promise<boolean> {
		return this.#change(
			() => this.#calls.removeUser(member.user_id),
			'Usuario removido exitosamente',
			'Error al remover'
		);
	}

	assign(member: OrgMember, choice: AssignmentChoice): Promise<boolean> {
		const args = assignmentArgs(member, choice, this.restaurant);
		return this.#change(
			() => this.#calls.assignWarehouse(member.user_id, ...args),
			this.restaurant ? 'Local asignado exitosamente' : 'Almacén asignado exitosamente',
			'Error al guardar asignación'
		);
	}

	/** The waiter's right to charge, or the kitchen member's right to manage stock. */
	async setPermission(member: OrgMember, allowed: boolean): Promise<void> {
		if (this.switching.has(member.user_id)) return;
		this.switching.add(member.user_id);
		try {
			if (roleKey(member.role) === 'mesero') {
				await this.#change(
					() => this.#calls.meseroPermisos(member.user_id, allowed),
					allowed ? 'Cobro habilitado para el mesero' : 'Cobro deshabilitado para el mesero',
					'Error al actualizar permiso'
				);
			} else {
				await this.#change(
					() => this.#calls.cocinaPermisos(member.user_id, allowed),
					allowed ? 'Gestión de stock habilitada' : 'Gestión de stock deshabilitada',
					'Error al actualizar permiso'
				);
			}
		} finally {
			this.switching.delete(member.user_id);
		}
	}

	async save(): Promise<void> {
		const built = settingsBody(this.form);
		if ('error' in built) {
			toast.error(built.error, { reportable: false });
			return;
		}
		this.saving = true;
		try {
			const ok = await this.#change(
				() => this.#calls.updateSettings(built.body),
				'Configuración guardada',
				'Error al guardar'
			);
			if (ok) this.form = settingsFormOf(this.view.organization);
		} finally {
			this.saving = false;
		}
	}

	/** Uploads a new logo into the form; the file it replaces is deleted. */
	async uploadLogo(file: File): Promise<void> {
		if (!LOGO_TYPES.includes(file.type)) {
			toast.error('El logo debe ser una imagen PNG o JPEG', { reportable: false });
			return;
		}
		this.uploadingLogo = true;
		try {
			const url = await this.#calls.uploadLogo(file);
			if (!url) throw new Error('Error al cargar logo');
			const previous = this.form.logo_url;
			this.form.logo_url = url;
			if (previous) this.#deleteLogoFile(previous);
		} catch (error) {
			toast.error(errorMessage(error, 'Error al cargar logo'));
		} finally {
			this.uploadingLogo = false;
		}
	}

	removeLogo(): void {
		const previous = this.form.logo_url;
		this.form.logo_url = '';
		if (previous) this.#deleteLogoFile(previous);
	}

	// A logo file left behind costs only space: the failure is logged, not shown.
	#deleteLogoFile(url: string): void {
		this.#calls.deleteLogo(url).catch((error: unknown) => {
			console.error('[deleteLogo] Error:', error);
		});
	}
}
