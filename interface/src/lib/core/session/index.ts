export { session, SessionStore } from './session.svelte';
export {
	isClinic,
	isPersonalFinance,
	isRestaurant,
	isSmallShop,
	isWorkshop,
	type KindSource
} from './business-kind';
export { landingPath } from './landing';
export { roleDisplayName, roleKey } from './roles';
export type * from './session-types';
