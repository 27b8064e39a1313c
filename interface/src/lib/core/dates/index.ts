export { caracasDateTime, caracasDay } from './caracas';
