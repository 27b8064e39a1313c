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
export {
	accessRedirect,
	isOpenToEveryone,
	isUnder,
	mayOpen,
	normalizePath,
	type AccessSource
} from './role-access';
export {
	isCatalogueHost,
	loadRoot,
	type RootData,
	type RootLoaderInput,
	type RootOutcome
} from './root-loader';
export { keepSessionInStep } from './session-sync';
export { guardForm } from './permission-guard.svelte';
export { signOut } from './sign-out';
export type * from './session-types';
