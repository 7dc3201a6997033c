export * from './auth/auth';
export * from './authz/authz';
export * from './branches/branches';
export * from './orgs/orgs';
export * from './realtime/realtime';
export * from './reference/reference';
export * from './staff/staff';
export * from './users/users';
