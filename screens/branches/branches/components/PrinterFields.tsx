import { useTranslation } from 'react-i18next'
import { PRINTER_MODELS, type BranchFormValues, type PrinterModel } from '../branch-form'
import type { BranchErrors } from '../branch-validation'
import { FormField, FormSection, inputClass } from '@/app/ui/form-field'

export type PrinterFieldsProps = {
  values: BranchFormValues
  errors: BranchErrors
  onChange: (patch: Partial<BranchFormValues>) => void
}

const MODEL_LABELS: Record<PrinterModel, string> = {
  none: 'branches.dialog.printerNone',
  star: 'branches.dialog.printerStar',
  epson: 'branches.dialog.printerEpson',
}

export function PrinterFields({ values, errors, onChange }: PrinterFieldsProps) {
  const { t } = useTranslation()
  return (
    <FormSection title={t('branches.dialog.printer')}>
      <div className="flex flex-col gap-1.5">
        <label htmlFor="branch-printer-model" className="text-sm font-medium">
          {t('branches.dialog.printerModel')}
        </label>
        <select
          id="branch-printer-model"
          className={inputClass}
          value={values.printer}
          onChange={(e) => onChange({ printer: e.target.value as PrinterModel })}
        >
          {PRINTER_MODELS.map((model) => (
            <option key={model} value={model}>
              {t(MODEL_LABELS[model])}
            </option>
          ))}
        </select>
      </div>
      {values.printer !== 'none' ? (
        <div className="grid grid-cols-3 gap-3">
          <FormField
            className="col-span-2"
            label={t('branches.dialog.printerIp')}
            placeholder="192.168.1.100"
            inputMode="decimal"
            ltr
            value={values.printer_ip}
            error={errors.printer_ip}
            onValueChange={(printer_ip) => onChange({ printer_ip })}
          />
          <FormField
            label={t('branches.dialog.printerPort')}
            inputMode="numeric"
            ltr
            value={values.printer_port}
            error={errors.printer_port}
            onValueChange={(printer_port) => onChange({ printer_port })}
          />
        </div>
      ) : null}
    </FormSection>
  )
}
