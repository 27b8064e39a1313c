/** The version shown to people; the host reports the same one. */
export const APP_VERSION = '1.183.0';
