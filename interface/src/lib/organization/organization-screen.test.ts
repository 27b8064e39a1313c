import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { OrganizationScreenState } from './organization-screen.svelte';
import { organizationViewOf, type OrgMember } from './organization-view';

const mesero: OrgMember = { user_id: 'm1', role: 'mesero', mesero_puede_cobrar: false };
const cocina: OrgMember = { user_id: 'c1', role: 'cocina', cocina_puede_gestionar_stock: false };
const view = (extra: object = {}) =>
	organizationViewOf({
		organization: { name: 'Fonda Ana', subscription_plan: 'food', auto_reminders_days: [15] },
		current_user_role: 'owner',
		users: [mesero, cocina],
		...extra
	});
const ok = (message = ''): Promise<Envelope> => Promise.resolve({ success: true, message });

/** A stand-in service whose answers each test may hold back. */
function fakeCalls() {
	const calls = {
		get: vi.fn(() => Promise.resolve({ success: true, data: view() } as Envelope)),
		updateSettings: vi.fn(() => ok()),
		uploadLogo: vi.fn(() => Promise.resolve<string | undefined>('/uploads/nuevo.png')),
		deleteLogo: vi.fn(() => ok()),
		inviteUser: vi.fn(() => ok()),
		changeRole: vi.fn(() => ok()),
		removeUser: vi.fn(() => ok()),
		assignWarehouse: vi.fn(() => ok()),
		meseroPermisos: vi.fn(() => ok()),
		cocinaPermisos: vi.fn(() => ok())
	};
	return {
		calls,
		state: new OrganizationScreenState(view(), calls)
	};
}

function deferred() {
	let resolve!: (answer: Envelope) => void;
	const promise = new Promise<Envelope>((r) => (resolve = r));
	return { promise, resolve };
}

describe('the organization screen state', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it('reads the view again after every change, also after a refused one', async () => {
		const { calls, state } = fakeCalls();
		calls.get.mockResolvedValueOnce({ success: true, data: view({ users: [mesero] }) });
		await state.invite('luis@example.com', 'cajero');
		expect(calls.inviteUser).toHaveBeenCalledWith('luis@example.com', 'cajero');
		expect(state.view.users.map((u) => u.user_id)).toEqual(['m1']);
		expect(toast.success).toHaveBeenCalledWith('Invitación enviada');

		calls.removeUser.mockRejectedValueOnce(new ApiError(404, 'Usuario no encontrado'));
		expect(await state.remove(cocina)).toBe(false);
		expect(toast.error).toHaveBeenCalledWith('Usuario no encontrado');
		expect(calls.get).toHaveBeenCalledTimes(2);
		// The refusal's view came back whole again.
		expect(state.view.users).toHaveLength(2);
	});

	it.for([
		{
			name: 'no role',
			email: 'a@b.co',
			role: '',
			error: 'Selecciona un rol antes de enviar la invitación.'
		},
		{
			name: 'no e-mail',
			email: ' ',
			role: 'cajero',
			error: 'Ingresa el correo electrónico del usuario a invitar'
		}
	])('an invitation with $name calls nothing', async ({ email, role, error }) => {
		const { calls, state } = fakeCalls();
		expect(await state.invite(email, role)).toBe(false);
		expect(calls.inviteUser).not.toHaveBeenCalled();
		expect(toast.error).toHaveBeenCalledWith(error, { reportable: false });
	});

	it('keeps one permission switch per member busy, others stay free', async () => {
		const { calls, state } = fakeCalls();
		const held = deferred();
		calls.meseroPermisos.mockReturnValueOnce(held.promise);
		const first = state.setPermission(mesero, true);
		expect(state.switching.has('m1')).toBe(true);
		await state.setPermission(mesero, false);
		expect(calls.meseroPermisos).toHaveBeenCalledTimes(1);

		await state.setPermission(cocina, true);
		expect(calls.cocinaPermisos).toHaveBeenCalledWith('c1', true);
		expect(toast.success).toHaveBeenCalledWith('Gestión de stock habilitada');

		held.resolve({ success: true });
		await first;
		expect(state.switching.has('m1')).toBe(false);
		expect(toast.success).toHaveBeenCalledWith('Cobro habilitado para el mesero');
	});

	it.for([
		{ answer: { success: false, message: 'Solo meseros' }, shown: 'Solo meseros' },
		{ answer: {}, shown: 'Error al actualizar permiso' }
	])('a switch answer without success shows $shown', async ({ answer, shown }) => {
		const { calls, state } = fakeCalls();
		calls.meseroPermisos.mockResolvedValueOnce(answer);
		await state.setPermission(mesero, false);
		expect(toast.error).toHaveBeenCalledWith(shown);
		expect(toast.success).not.toHaveBeenCalled();
	});

	it('assigns a venue and station in a restaurant, never a warehouse', async () => {
		const { calls, state } = fakeCalls();
		await state.assign(cocina, { warehouse: 'w1', local: 'l1', station: 'e1' });
		expect(calls.assignWarehouse).toHaveBeenCalledWith('c1', null, 'l1', 'e1');
		expect(toast.success).toHaveBeenCalledWith('Local asignado exitosamente');
	});

	it('saves the parsed days and starts the form again from the re-read view', async () => {
		const { calls, state } = fakeCalls();
		state.form.auto_reminders_days = '15, treinta, 30';
		calls.get.mockResolvedValueOnce({
			success: true,
			data: view({ organization: { name: 'Fonda Ana', auto_reminders_days: [15, 30] } })
		});
		await state.save();
		expect(calls.updateSettings).toHaveBeenCalledWith(
			expect.objectContaining({ auto_reminders_days: [15, 30] })
		);
		expect(state.form.auto_reminders_days).toBe('15, 30');
		expect(toast.success).toHaveBeenCalledWith('Configuración guardada');
	});

	it('a new logo replaces the field and the old file is deleted; a failed delete is only logged', async () => {
		const { calls, state } = fakeCalls();
		const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
		state.form.logo_url = '/uploads/viejo.png';
		calls.deleteLogo.mockRejectedValueOnce(new Error('sin red'));
		await state.uploadLogo(new File(['x'], 'logo.png', { type: 'image/png' }));
		expect(state.form.logo_url).toBe('/uploads/nuevo.png');
		expect(calls.deleteLogo).toHaveBeenCalledWith('/uploads/viejo.png');
		await vi.waitFor(() => expect(logged).toHaveBeenCalled());
		expect(toast.error).not.toHaveBeenCalled();

		await state.uploadLogo(new File(['x'], 'logo.gif', { type: 'image/gif' }));
		expect(calls.uploadLogo).toHaveBeenCalledTimes(1);
	});
});
