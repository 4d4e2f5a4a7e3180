/*
 * Links goods invoices of a supplier to one freight invoice, through a cached query over
 * FRETE_NOTA_ENTRADA. The user types or looks up a supplier and an invoice number, but the link
 * stores the invoice's key. B_GravaClick and B_NovoClick therefore both call ObtemSequencialNota
 * before the base class goes on, and it aborts them when no invoice can be settled. abre must come
 * first, since the freight key and the company used in the searches are taken from m_nota.
 */
#include "items/windows/U_Nota_Entrada_Frete_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QStringList>
#include <QToolButton>

namespace korva::items {

using ui::ControlKind;

namespace {
// Writes a key as plain digits for SQL text. The default format of QString::number keeps six
// significant digits, so 1234567 would become 1.23457e+06; with 'f' and no decimals it stays
// 1234567.
QString numeroSql(double v)
{
    return QString::number(v, 'f', 0);
}
} // namespace

TF_Nota_Entrada_Frete_Novo::TF_Nota_Entrada_Frete_Novo(std::function<NotaDialogo()> nota, QWidget *parent)
    : TF_DetailGrid2(parent), m_leNota(std::move(nota))
{
    setWindowTitle(QStringLiteral("Rateio de Frete"));
    Q_Frete_Nota = new dataset::Query(this);
    Q_Frete_Nota->setObjectName(QStringLiteral("Q_Frete_Nota"));
    // Supplier, name and number are read from the linked invoice, and the statements below write
    // only the three columns of the link. The LEFT JOINs keep a link listed even when its invoice
    // or supplier is not found. The number is cast to text so that the field takes it as typed.
    Q_Frete_Nota->SQL().SetText(QStringLiteral(
        "SELECT R.SEQUENCIAL_FRETE_NOTA_ENTRADA, R.SEQUENCIAL_NOTA_FRETE, R.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, "
        "CAST(N.NOTA_ENTRADA AS VARCHAR(20)) NOTA_ENTRADA FROM KORVA_MAT.FRETE_NOTA_ENTRADA R "
        "LEFT JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA "
        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "WHERE R.SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE ORDER BY R.SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    m_upd = new dataset::UpdateSQL(this);
    m_upd->InsertSQL().SetText(QStringLiteral("INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
                                              "SEQUENCIAL_NOTA_ENTRADA) VALUES (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, :SEQUENCIAL_NOTA_ENTRADA)"));
    // The row is found by the OLD_ value of its key, the one it had when it was read, and not by
    // what the record holds now.
    m_upd->ModifySQL().SetText(QStringLiteral("UPDATE KORVA_MAT.FRETE_NOTA_ENTRADA SET SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE, "
                                              "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                              "WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    m_upd->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM KORVA_MAT.FRETE_NOTA_ENTRADA WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    Q_Frete_Nota->SetUpdateObject(m_upd);
    Q_Frete_Nota->SetCachedUpdates(true);
    // The link's key is drawn from the sequence as soon as the record is created, so a record
    // given up leaves a gap in the numbering. The freight key comes from m_nota, which abre has to
    // fill before it asks for the record.
    Q_Frete_Nota->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("SEQUENCIAL_FRETE_NOTA_ENTRADA")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_FRETE_NOTA_ENTRADA")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_FRETE")).SetValue(m_nota.sequencial);
    };
    DS_Frete_Nota = new dataset::DataSource(Q_Frete_Nota, this);

    auto *form = new QFormLayout(Client);
    auto edit = [&](const char *name, const char *field) {
        auto *e = forms::control<ui::DBEdit>(Client, name, ControlKind::TDBEdit);
        e->SetDataSource(DS_Frete_Nota);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    DBEdit1 = edit("DBEdit1", "CODIGO_FORNECEDOR");
    b_fornecedor = forms::control<QToolButton>(Client, "b_fornecedor", ControlKind::TSpeedButton);
    DBEdit1->SetLookupButton(b_fornecedor);
    DBText1 = edit("DBText1", "RAZAO_SOCIAL");
    // The name is filled by DBEdit1Exit from the code. It cannot be typed and is left out of the
    // tab order.
    DBText1->SetReadOnly(true);
    DBText1->setFocusPolicy(Qt::NoFocus);
    DBEdit2 = edit("DBEdit2", "NOTA_ENTRADA");
    b_nota = forms::control<QToolButton>(Client, "b_nota", ControlKind::TSpeedButton);
    DBEdit2->SetLookupButton(b_nota);
    DBEdit1->setFixedWidth(90);
    DBEdit2->setFixedWidth(90);
    DBText1->setMinimumWidth(280);
    forms::addLookupField(form, QStringLiteral("Fornecedor"), DBEdit1, b_fornecedor, DBText1);
    forms::addLookupField(form, QStringLiteral("Nota Entrada"), DBEdit2, b_nota);
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    // Qt does not support an exception that escapes from a slot, so both look-up clicks run inside
    // forms::guarded.
    connect(b_fornecedor, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_fornecedorClick(); }); });
    connect(b_nota, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_notaClick(); }); });
    // Argument 6 picks the sixth column, the key, which is where ObtemSequencialNota puts it in
    // its SELECT. Without the global look-up the answer is null, the same as a cancelled pick.
    escolheNota = [](const QString &sql) {
        return forms::F_PesquisaGlobal2 ? forms::F_PesquisaGlobal2->Open(sql, 6, 2, 1, forms::pgWordSearch) : QVariant();
    };
}

// Reads the freight invoice again on each opening, loads its links and starts a new one. m_nota
// must be set before Open and NovoRegistro, which use its key for the parameter and the new
// record.
void TF_Nota_Entrada_Frete_Novo::abre()
{
    m_nota = m_leNota ? m_leNota() : NotaDialogo{};
    Q_Frete_Nota->Close();
    Q_Frete_Nota->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_FRETE")).SetValue(m_nota.sequencial);
    Q_Frete_Nota->Open();
    NovoRegistro(*Q_Frete_Nota);
}

// The invoice look-up filters by supplier, so its button stays off until DBEdit1Exit finds a code
// in the edit.
void TF_Nota_Entrada_Frete_Novo::FormShow()
{
    b_nota->setEnabled(false);
    TF_DetailGrid2::FormShow();
}

// Brings name and button in line with the supplier code. A null code also clears the name, so the
// name of the supplier chosen before does not remain.
void TF_Nota_Entrada_Frete_Novo::DBEdit1Exit()
{
    dataset::Field &codigo = Q_Frete_Nota->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
    QVariant nome;
    if (!codigo.IsNull())
        nome = Q_Frete_Nota->connection().scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :C"),
                                                 {{QStringLiteral("C"), codigo.AsFloat()}});
    Q_Frete_Nota->FieldByName(QStringLiteral("RAZAO_SOCIAL")).SetValue(nome);
    // The typed text decides, not the search above: a code with no supplier behind it still
    // enables the button.
    b_nota->setEnabled(!DBEdit1->text().trimmed().isEmpty());
}

void TF_Nota_Entrada_Frete_Novo::b_fornecedorClick()
{
    if (!forms::F_PesquisaGlobal2)
        return;
    // The result is column 2, the supplier code, although the name is listed first.
    const QVariant v = forms::F_PesquisaGlobal2->Open(QStringLiteral("SELECT F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CGC\", "
                                                                     "E.NOME_FANTASIA \"Fantasia\" FROM KORVA_MAT.FORNECEDOR F "
                                                                     "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE ORDER BY 1"),
                                                      2, 1, 1, forms::pgWordSearch);
    if (v.isNull())
        return;
    Q_Frete_Nota->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(v);
    // Setting the field in code is not leaving the edit, so the exit is run here to fetch the name
    // and enable the invoice button.
    DBEdit1Exit();
}

// Lists the supplier's invoices in the freight invoice's company, newest issue first. It returns
// the number, column 1, and not the key; two invoices with the same number are told apart later,
// in ObtemSequencialNota.
void TF_Nota_Entrada_Frete_Novo::b_notaClick()
{
    if (!forms::F_PesquisaGlobal2)
        return;
    const QString sql = QStringLiteral("SELECT N.NOTA_ENTRADA \"Nota Entrada\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", N.DATA_ENTRADA \"Data Entrada\" "
                                       "FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = %1 AND N.CODIGO_EMPRESA = %2 ORDER BY N.DATA_EMISSAO DESC")
                            .arg(numeroSql(Q_Frete_Nota->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat()), numeroSql(m_nota.codigoEmpresa));
    const QVariant v = forms::F_PesquisaGlobal2->Open(sql, 1, 2, 1, forms::pgWordSearch);
    if (!v.isNull())
        Q_Frete_Nota->FieldByName(QStringLiteral("NOTA_ENTRADA")).SetValue(v.toString());
}

// Turns the typed number into the key that the link stores. One match is taken silently, no match
// aborts, and several are offered for choice.
void TF_Nota_Entrada_Frete_Novo::ObtemSequencialNota()
{
    dataset::Query &q = *Q_Frete_Nota;
    const QString numero = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString();
    const std::vector<double> chaves = notasDoFornecedor(q.connection(), numero, q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value(), m_nota.codigoEmpresa);
    if (chaves.size() == 1) {
        q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(chaves.front());
        return;
    }
    // A link without its goods invoice would apportion the freight to nothing: refused, nothing saved.
    if (chaves.empty()) {
        core::MessageDlg(QStringLiteral("Nota de entrada não localizada"), core::mtWarning, core::mbOK);
        // The message is already closed here, so the user returns to the number that has to be
        // corrected.
        if (DBEdit2->isVisible() && DBEdit2->isEnabled())
            DBEdit2->setFocus();
        core::Abort();
    }
    core::MessageBox(QStringLiteral("Existe  mais de uma Nota de Entrada com o Número ") + numero.trimmed()
                         + QStringLiteral(" cadastrada para este Fornecedor\nPor favor clique em OK e selecione a Nota desejada"),
                     QStringLiteral("Atenção"), core::MB_OK | core::MB_ICONWARNING);
    // The choice is limited to the invoices just found: keys 101 and 102 give IN (101,102). The
    // list is not empty at this point, so the clause is valid SQL.
    QStringList lista;
    for (double k : chaves)
        lista << numeroSql(k);
    const QVariant escolhida = escolheNota(QStringLiteral("SELECT N.NOTA_ENTRADA \"Nota Entrada\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", "
                                                          "N.DATA_ENTRADA \"Data Entrada\", N.DATA_EMISSAO \"Data Emissão\", N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\" "
                                                          "FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA IN (%1) ORDER BY N.DATA_EMISSAO DESC")
                                               .arg(lista.join(QLatin1Char(','))));
    if (!escolhida.isNull())
        q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(escolhida.toDouble());
    else if (q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull())
        core::Abort(); // the pick cancelled on a link without its goods invoice: nothing saved
}

// The key must be in the record before the base class saves it. An abort in the first call leaves
// the second one unreached.
void TF_Nota_Entrada_Frete_Novo::B_GravaClick()
{
    ObtemSequencialNota();
    TF_DetailGrid2::B_GravaClick();
}

// Resolves the number of the link being left before the base class moves to the next one, with the
// same abort as in B_GravaClick.
void TF_Nota_Entrada_Frete_Novo::B_NovoClick()
{
    ObtemSequencialNota();
    TF_DetailGrid2::B_NovoClick();
}

} // namespace korva::items
