/*
 * Specialises the record layer's field description for employees and work shifts: each entry names
 * a body field and says whether a body may write it, whether it is required, its character limit,
 * its allowed values or its numeric range. What these tables cannot express is checked in the
 * handlers.
 */
#pragma once
// How employees and work shifts appear in bodies and what a stored one must satisfy. Checks the table cannot say
// (a canonical phone, times, weekdays, a termination date) follow in the handlers' check functions.

#include "record/record.hpp"
#include "staff/store.hpp"

namespace tavro::service::record {

// Fields marked not writable are set only by handler logic: kind and user_id on creation, the
// device fields by sign-out and phone changes, and salary and on_payroll through apply_pay.
template <>
struct fields<staff::employee> {
  // hire_date and termination_date are only capped at 10 characters here; their YYYY-MM-DD form is
  // checked by check_date in the employee handlers.
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "kind", .writable = false, .one_of = staff::employee_kinds},
      {.name = "user_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "phone", .max_chars = 32},
      {.name = "device_model", .writable = false},
      {.name = "device_since", .writable = false},
      {.name = "employee_code", .max_chars = 64},
      {.name = "job_title", .max_chars = 120},
      {.name = "hire_date", .max_chars = 10},
      {.name = "employment_status", .one_of = staff::employment_statuses},
      {.name = "termination_date", .max_chars = 10},
      {.name = "base_salary_piastres", .writable = false, .ranged = true, .min = 1, .max = 9007199254740991.0},
      {.name = "national_id", .max_chars = 64},
      {.name = "emergency_contact_name", .max_chars = 120},
      {.name = "emergency_contact_phone", .max_chars = 40},
      {.name = "notes", .max_chars = 2000},
      {.name = "gender", .one_of = staff::genders},
      {.name = "pay_method", .one_of = staff::pay_methods},
      {.name = "pay_account", .max_chars = 64},
      {.name = "on_payroll", .writable = false},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

template <>
struct fields<staff::work_shift> {
  // Grace, break and overtime threshold may be 0, but the half-day threshold and check-in window
  // need at least one minute. The multipliers' minimum of 0.01 refuses zero. Start and end times
  // are capped at 8 characters, enough for HH:MM:SS.
  static constexpr field table[] = {
      {.name = "id", .writable = false},
      {.name = "org_id", .writable = false},
      {.name = "name", .required = true, .max_chars = 120},
      {.name = "start_time", .required = true, .max_chars = 8},
      {.name = "end_time", .required = true, .max_chars = 8},
      {.name = "grace_minutes", .ranged = true, .min = 0, .max = 1440},
      {.name = "break_minutes", .ranged = true, .min = 0, .max = 1440},
      {.name = "overtime_threshold_minutes", .ranged = true, .min = 0, .max = 1440},
      {.name = "overtime_multiplier", .ranged = true, .min = 0.01, .max = 10},
      {.name = "ot_day_multiplier", .ranged = true, .min = 0.01, .max = 10},
      {.name = "ot_night_multiplier", .ranged = true, .min = 0.01, .max = 10},
      {.name = "half_day_threshold_minutes", .ranged = true, .min = 1, .max = 1440},
      {.name = "checkin_window_minutes", .ranged = true, .min = 1, .max = 1440},
      {.name = "created_at", .writable = false},
      {.name = "updated_at", .writable = false},
      {.name = "version", .writable = false},
  };
};

}  // namespace tavro::service::record
