import { api, type FetchFn } from '../client';
import { buildQuery, enc } from '../query';
import type { Payload } from '../types/common';
import { resource } from './resource';

const patients = resource('/med/patients');
const prescriptions = resource('/med/prescriptions');
const templates = resource('/med/prescriptions/templates/all');

export const medApi = {
	profile: {
		get: (f?: FetchFn) => api.get('/med/profile', f),
		update: (body: Payload, f?: FetchFn) => api.put('/med/profile', body, f),
		saveSignatureStamp: (body: Payload, f?: FetchFn) =>
			api.post('/med/profile/signature-stamp', body, f),
		addConsultorio: (body: Payload, f?: FetchFn) => api.post('/med/profile/consultorios', body, f),
		deleteConsultorio: (id: string, f?: FetchFn) =>
			api.delete(`/med/profile/consultorios/${enc(id)}`, undefined, f)
	},
	patients: {
		list: (q?: string, f?: FetchFn) => api.get(`/med/patients${q ? `?q=${enc(q)}` : ''}`, f),
		get: patients.get,
		create: patients.create,
		update: patients.update,
		delete: patients.remove
	},
	prescriptions: {
		list: (patientId?: string, f?: FetchFn) =>
			api.get(`/med/prescriptions${patientId ? `?patient_id=${enc(patientId)}` : ''}`, f),
		get: prescriptions.get,
		create: prescriptions.create,
		delete: prescriptions.remove
	},
	templates: {
		list: templates.list,
		create: templates.create,
		delete: templates.remove
	},
	appointments: {
		list: (filters?: { patient_id?: string; estado?: string }, f?: FetchFn) =>
			api.get(`/med/appointments${buildQuery(filters)}`, f),
		create: (body: Payload, f?: FetchFn) => api.post('/med/appointments', body, f),
		updateStatus: (id: string, estado: string, f?: FetchFn) =>
			api.patch(`/med/appointments/${enc(id)}/status`, { estado }, f),
		delete: (id: string, f?: FetchFn) => api.delete(`/med/appointments/${enc(id)}`, undefined, f)
	}
};
