/** The application's name in the sign-in texts, until the brand record of the frame exists. */
export const APP_NAME = 'Negova';
