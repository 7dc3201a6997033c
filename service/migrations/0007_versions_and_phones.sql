-- Every update raises a record's version, so a dialog that loaded an older one can be told someone changed it since.
ALTER TABLE branches ADD COLUMN version INTEGER NOT NULL DEFAULT 1;

-- Account phones are kept in one canonical form (country code first, digits only), so a number is found however it
-- was typed. Existing numbers are brought to that form where it is plain: separators and "+" dropped, Arabic-Indic
-- digits read as digits, a "00" prefix dropped and an Egyptian national number given its country code. A number that
-- does not come out as 10 to 15 digits stays as it was typed.
CREATE TEMP TABLE phone_fix AS
  SELECT id,
         replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(
         replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(
         replace(replace(replace(replace(replace(replace(phone,
           ' ', ''), '-', ''), '(', ''), ')', ''), '+', ''), '.', ''),
           '٠', '0'), '١', '1'), '٢', '2'), '٣', '3'), '٤', '4'), '٥', '5'), '٦', '6'), '٧', '7'), '٨', '8'), '٩', '9'),
           '۰', '0'), '۱', '1'), '۲', '2'), '۳', '3'), '۴', '4'), '۵', '5'), '۶', '6'), '۷', '7'), '۸', '8'), '۹', '9')
           AS digits
  FROM users WHERE phone IS NOT NULL;
UPDATE phone_fix SET digits = substr(digits, 3) WHERE digits LIKE '00%';
UPDATE phone_fix SET digits = '2' || digits WHERE length(digits) = 11 AND digits GLOB '01[0125]*';
UPDATE users SET phone = (SELECT digits FROM phone_fix f WHERE f.id = users.id)
  WHERE id IN (SELECT id FROM phone_fix
               WHERE length(digits) BETWEEN 10 AND 15 AND digits NOT GLOB '*[^0-9]*');
DROP TABLE phone_fix;
