// The backend client's surface: everything screens use to reach the service.
export { api, loadJson, request, type Envelope, type FetchFn, type HttpVerb } from './client';
export { apiUrl, setApiBase } from './config';
export {
	ApiError,
	LoadFetchError,
	errorMessage,
	lastApiError,
	type ApiErrorContext
} from './errors';
export { compressImageForUpload } from './compress-image';
export { officialDollar, publicRateSeries } from './public-rates';
export { buildQuery, type QueryParams } from './query';
export { clearBearerToken, getBearerToken, setBearerToken } from './token';
export { isDesktop } from '../host/bridge';
export { WEEKDAYS, emptyWeeklySchedule, type Weekday, type WeeklySchedule } from './types/horarios';
export type { Payload, Id, PageMeta } from './types/common';
export type { LoginData, RegisterBody } from './types/auth';
export type { PasskeyAssertion, PasskeyList } from './types/webauthn';
export type * from './types/almacenes';
export type * from './types/productos';
export type * from './types/ventas';
export type * from './types/cajas';
export type * from './types/invitations';
export type { OrganizationRecord } from './types/organization';
export { forgetPublicAddress, publicAddress } from './public-address';
export * from './groups';
