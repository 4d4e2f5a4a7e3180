/*
 * Reads and writes invoice templates by layout name, and keeps a list of paper forms in memory for
 * the print jobs. The forms live in one registry shared by the whole process: SetCustomForm and
 * SetFormToPrinter choose the current one, formularioAtual gives it back, and opcoesFormulario
 * turns a form into a job option. The registry is not stored, so a form has to be registered
 * before it can be chosen.
 */
#include "fiscal_services/core/LayoutNotaFiscal.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QLocale>

namespace korva::fiscal_services {

namespace {

struct Formularios
{
    QList<FormularioPapel> registrados;
    // Index into registrados, or -1 while no form is chosen. It stays valid because forms are
    // replaced in place and removed only all together.
    int atual = -1;
};

Formularios &formularios()
{
    static Formularios f;
    return f;
}

QString milimetros(double mm)
{
    // The C locale keeps the decimal point whatever the user's settings, so 215.9 gives "215.9"
    // and 180 gives "180".
    return QLocale::c().toString(mm, 'g', 6);
}

} // namespace

QString SQLLayoutsNotaFiscal()
{
    return QStringLiteral("SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL ORDER BY ID_LAYOUT_NOTA_FISCAL");
}

std::optional<QByteArray> leTemplateLayout(db::Connection &conexao, const QString &descricao)
{
    const db::ResultSet r = conexao.query(QStringLiteral("SELECT LAYOUT FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :NOME"),
                                          db::Params{{QStringLiteral("NOME"), descricao}});
    if (r.isEmpty() || r.value(0, 0).isNull())
        return std::nullopt;
    return r.value(0, 0).toByteArray();
}

void gravaTemplateLayout(db::Connection &conexao, const QString &descricao, const QByteArray &modelo)
{
    db::Params p{{QStringLiteral("NOME"), descricao}};
    p.set(QStringLiteral("LAYOUT"), modelo, db::ParamType::Blob);
    // The count of updated rows tells whether the name exists; the match is exact, with no change
    // of case.
    if (conexao.execute(QStringLiteral("UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :LAYOUT WHERE DESCRICAO = :NOME"), p) <= 0)
        throw core::Exception(QStringLiteral("O layout %1 não está cadastrado.").arg(descricao));
}

void SetCustomForm(const QString &FormName, int ax, int ay)
{
    Formularios &f = formularios();
    // Centimetres become millimetres, so 18 gives 180. The name is cut before the comparison, so
    // two names with the same first 31 characters share one entry.
    const FormularioPapel novo{FormName.left(MaiorNomeFormulario), ax * 10.0, ay * 10.0};
    for (int i = 0; i < f.registrados.size(); ++i) {
        if (f.registrados[i].nome == novo.nome) {
            f.registrados[i] = novo;
            f.atual = i;
            return;
        }
    }
    f.registrados << novo;
    f.atual = int(f.registrados.size()) - 1;
}

void SetFormToPrinter(const QString &FormName)
{
    Formularios &f = formularios();
    const QString nome = FormName.left(MaiorNomeFormulario);
    for (int i = 0; i < f.registrados.size(); ++i) {
        if (f.registrados[i].nome == nome) {
            f.atual = i;
            return;
        }
    }
    // The form chosen before stays current when the name is not found.
    throw core::Exception(QStringLiteral("O formulário %1 não está cadastrado para a impressora.").arg(FormName));
}

QList<FormularioPapel> formulariosRegistrados()
{
    return formularios().registrados;
}

std::optional<FormularioPapel> formularioAtual()
{
    const Formularios &f = formularios();
    if (f.atual < 0 || f.atual >= f.registrados.size())
        return std::nullopt;
    return f.registrados[f.atual];
}

void limpaFormularios()
{
    formularios() = {};
}

QList<dotmatrix::JobOption> opcoesFormulario(const FormularioPapel &formulario)
{
    return {{QStringLiteral("media"),
             QStringLiteral("Custom.%1x%2mm").arg(milimetros(formulario.larguraMm), milimetros(formulario.alturaMm))}};
}

int TrabalhosNaFila(const QString &impressora)
{
    return dotmatrix::pendingJobCount(impressora);
}

} // namespace korva::fiscal_services
