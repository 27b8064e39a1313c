export { caracasDateTime, caracasDay, caracasTime } from './caracas';
