// The organization screen: its figures, its team and the business data receipts print.
export { loadOrganizationPage, type OrganizationPageData } from './load-organization';
export { OrganizationScreenState, type OrganizationCalls } from './organization-screen.svelte';
export { default as OrganizationScreen } from './screens/OrganizationScreen.svelte';
export type { OrganizationView, OrgMember, AssignChoice } from './organization-view';
