import { useState, type FormEvent, type ReactNode } from "react";
import { toast } from "./notify";
import { emptyNewClientForm, type NewClientErrors, type NewClientForm } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { Input } from "./ui/input";
import type { UserTicker } from "@/data/schemas";

type TextField = Exclude<keyof NewClientForm, "status_pkp">;

/**
 * The state of a new client's form: its fields, the per-field messages of the checks, and the
 * submit that creates the client (nothing is created while a check fails).
 */
export function useNewClientForm(onCreated: (created: UserTicker) => void) {
  const { addClient } = useTickerStore();
  const [form, setForm] = useState<NewClientForm>(emptyNewClientForm);
  const [errors, setErrors] = useState<NewClientErrors>({});
  const [saving, setSaving] = useState(false);

  const reset = () => {
    setForm(emptyNewClientForm);
    setErrors({});
  };
  const set = (field: keyof NewClientForm, value: string) => {
    setForm((f) => ({ ...f, [field]: value }));
    setErrors((e) => ({ ...e, [field]: undefined }));
  };

  async function submit() {
    setSaving(true);
    try {
      const result = await addClient(form);
      setErrors(result.errors);
      if (result.created) onCreated(result.created);
    } catch (error) {
      console.error("Failed to add client:", error);
      toast.error("Gagal menambah klien", { description: "Terjadi kesalahan saat berkomunikasi dengan database." });
    } finally {
      setSaving(false);
    }
  }

  /** A text input of the form with its label and its message. */
  const text = (field: TextField, label: string, placeholder: string, autoFocus = false) => (
    <ClientField id={`client-${field}`} label={label} error={errors[field]}>
      <Input
        id={`client-${field}`}
        value={form[field]}
        placeholder={placeholder}
        autoFocus={autoFocus}
        aria-invalid={errors[field] ? true : undefined}
        aria-describedby={errors[field] ? `client-${field}-error` : undefined}
        onChange={(e) => set(field, e.target.value)}
      />
    </ClientField>
  );

  /** The form's submit: checks, then creates. */
  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void submit();
  };

  /** Code, name and NPWP: what identifies a client, the code getting the focus. */
  const identity = (
    <>
      {text("ticker", "Kode Klien", "SMK", true)}
      {text("nama_perusahaan", "Nama Perusahaan", "PT Contoh Indonesia")}
      {text("npwp", "NPWP (15/16 Digit)", "01.234.567.8-901.000")}
    </>
  );

  return { form, errors, saving, set, reset, onSubmit, text, identity };
}

export function ClientField({ id, label, error, children }: { id: string; label: string; error?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
      {error && (
        <p id={`${id}-error`} role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
