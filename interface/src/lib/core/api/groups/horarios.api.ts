import { api, type FetchFn } from '../client';
import { apiRoot } from '../config';
import { enc, formPairs, type QueryParams } from '../query';
import type { Payload } from '../types/common';
import { resource } from './resource';

const empleados = resource('/horarios/empleados');
const ambientes = resource('/horarios/ambientes');
const turnos = resource('/horarios/turnos');
const plantillas = resource('/horarios/plantillas');

/** The read and PDF calls of a public schedule link. */
function publicSchedule(base: string) {
	return {
		get: (token: string, weekStart: string, f?: FetchFn) =>
			api.get(`${base}/${enc(token)}?week_start=${enc(weekStart)}`, f),
		/** Absolute address of the PDF, for opening it outside the page. */
		pdfUrl: (token: string, weekStart: string, mode = 'week') =>
			`${apiRoot()}${base}/${enc(token)}/pdf?week_start=${enc(weekStart)}&mode=${enc(mode)}`
	};
}

export const horariosApi = {
	status: (f?: FetchFn) => api.get('/horarios/status', f),
	empleados: {
		list: empleados.list,
		create: empleados.create,
		update: empleados.update,
		remove: empleados.remove
	},
	ambientes: {
		list: (localId?: string, f?: FetchFn) =>
			api.get(`/horarios/ambientes${localId ? `?local_id=${enc(localId)}` : ''}`, f),
		create: ambientes.create,
		update: ambientes.update,
		remove: ambientes.remove
	},
	turnos: {
		list: (weekStart: string, filters?: QueryParams, f?: FetchFn) => {
			const pairs = formPairs(filters);
			return api.get(`/horarios/turnos?week_start=${enc(weekStart)}${pairs ? `&${pairs}` : ''}`, f);
		},
		create: turnos.create,
		update: turnos.update,
		remove: turnos.remove,
		crearExcepcion: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/horarios/turnos/${enc(id)}/excepcion`, body, f),
		marcarDiaLibre: (body: Payload, f?: FetchFn) => api.post('/horarios/turnos/dia-libre', body, f),
		duplicarSemana: (source: string, target: string, f?: FetchFn) =>
			api.post(
				'/horarios/turnos/duplicar-semana',
				{ source_week_start: source, target_week_start: target },
				f
			)
	},
	publicar: (weekStart: string, employeeIds: string[], f?: FetchFn) =>
		api.post('/horarios/publicar', { week_start: weekStart, employee_ids: employeeIds }, f),
	miHorario: (weekStart: string, f?: FetchFn) =>
		api.get(`/horarios/mi-horario?week_start=${enc(weekStart)}`, f),
	publico: publicSchedule('/horarios/publico'),
	publicoNegocio: {
		generar: (f?: FetchFn) => api.post('/horarios/publico-negocio/generar', {}, f),
		...publicSchedule('/horarios/publico-negocio')
	},
	plantillas: {
		...plantillas,
		asignar: (id: string, employeeIds: string[], f?: FetchFn) =>
			api.post(`/horarios/plantillas/${enc(id)}/asignar`, { employee_ids: employeeIds }, f),
		desasignar: (id: string, employeeIds: string[], deleteShifts = false, f?: FetchFn) =>
			api.post(
				`/horarios/plantillas/${enc(id)}/desasignar`,
				{ employee_ids: employeeIds, delete_shifts: deleteShifts },
				f
			)
	}
};
