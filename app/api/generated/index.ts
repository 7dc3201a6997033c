export * from './auth/auth';
export * from './authz/authz';
export * from './branches/branches';
export * from './inventory/inventory';
export * from './orgs/orgs';
export * from './realtime/realtime';
export * from './reference/reference';
export * from './users/users';
