import { describe, expect, it } from 'vitest';
import {
	assignmentArgs,
	assignmentLines,
	currentAssignment,
	type AssignmentChoice
} from './assignment';
import type { OrgMember } from './organization-view';

const choices = {
	warehouses: [{ id: 'w1', name: 'Principal' }],
	locales: [
		{ id: 'l1', name: 'Sede Centro' },
		{ id: 'l2', name: 'Sede Este' }
	],
	estaciones: [{ id: 'e1', name: 'Parrilla' }]
};
const noStations = { ...choices, estaciones: [] };
const member = (m: Partial<OrgMember>): OrgMember => ({ user_id: 'u1', role: 'employee', ...m });

describe('where a member works, as the card tells it', () => {
	it.for([
		{ name: 'shop, assigned', m: { warehouse_id: 'w1' }, r: false, lines: ['Sucursal: Principal'] },
		{ name: 'shop, none', m: {}, r: false, lines: ['Sin asignar (Acceso global)'] },
		{
			name: 'shop, unknown warehouse',
			m: { warehouse_id: 'gone' },
			r: false,
			lines: ['Sin asignar (Acceso global)']
		},
		{
			name: 'venue by local_id',
			m: { local_id: 'l2' },
			r: true,
			lines: ['Local / Sede: Sede Este']
		},
		{
			name: 'venue by warehouse_id when local_id is empty',
			m: { local_id: '', warehouse_id: 'l1' },
			r: true,
			lines: ['Local / Sede: Sede Centro']
		},
		{
			name: 'restaurant, none',
			m: { role: 'cajero' },
			r: true,
			lines: ['Local / Sede: Sin asignar (Acceso global)']
		},
		{
			name: 'kitchen with a station',
			m: { role: 'cocina', local_id: 'l1', estacion_id: 'e1' },
			r: true,
			lines: ['Local / Sede: Sede Centro', 'Estación KDS: Parrilla']
		},
		{
			name: 'kitchen without a station of its own',
			m: { role: 'cocina' },
			r: true,
			lines: ['Local / Sede: Sin asignar (Acceso global)', 'Estación KDS: Todas (Pase central)']
		}
	])('$name', ({ m, r, lines }) => {
		expect(assignmentLines(member(m), choices, r)).toEqual(lines);
	});

	it('a kitchen member of a restaurant without stations shows no station line', () => {
		expect(assignmentLines(member({ role: 'cocina' }), noStations, true)).toEqual([
			'Local / Sede: Sin asignar (Acceso global)'
		]);
	});
});

describe('the assignment call', () => {
	const choice: AssignmentChoice = { warehouse: 'w1', local: 'l1', station: 'e1' };
	it.for([
		{
			name: 'shop: the warehouse only',
			m: { role: 'employee' },
			r: false,
			args: ['w1', null, null]
		},
		{
			name: 'restaurant: the venue only',
			m: { role: 'mesero' },
			r: true,
			args: [null, 'l1', null]
		},
		{
			name: 'restaurant kitchen: venue and station',
			m: { role: 'cocina' },
			r: true,
			args: [null, 'l1', 'e1']
		},
		{
			name: 'shop kitchen role: no station',
			m: { role: 'cocina' },
			r: false,
			args: ['w1', null, null]
		}
	])('$name', ({ m, r, args }) => {
		expect(assignmentArgs(member(m), choice, r)).toEqual(args);
	});

	it('everywhere is sent as null', () => {
		const none = { warehouse: null, local: null, station: null };
		expect(assignmentArgs(member({ role: 'cocina' }), none, true)).toEqual([null, null, null]);
	});

	it('the dialog starts from the current place, a venue found through warehouse_id too', () => {
		expect(
			currentAssignment(member({ role: 'cocina', warehouse_id: 'l2', estacion_id: 'e1' }), choices)
		).toEqual({ warehouse: null, local: 'l2', station: 'e1' });
	});
});
