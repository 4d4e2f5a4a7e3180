/*
 * Holds the rules that run as a payable title is created, edited, saved, scrolled to and deleted,
 * hung on the dataset's events by InstalaRegrasTituloPagar. Insertion fills the defaults,
 * optionally from an entry invoice. The save then completes derived fields and checks the record
 * in a fixed order, and a refusal shows a message and aborts. The handlers share two things: the
 * current record of the query and a ContextoTitulo, whose detail window and invoice may be absent
 * and are tested before use. Private helpers read and write fields by name, look up permissions
 * and settings, and carry the longer save steps.
 */
#include "payables/core/TituloPagarRegras.h"

#include "globals/U_KORVA.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/DateTime.h"

using namespace korva::globals;

namespace korva::payables {

namespace {

using core::MessageDlg;
using db::Params;
using db::ParamType;

// Returns a reference, so unlike valor and define it cannot report an absent field. Use it just
// for columns the statement is sure to select.
dataset::Field &campo(dataset::DataSet &d, const char *nome)
{
    return d.FieldByName(QString::fromLatin1(nome));
}

// The field's value when the record has that field (the list's computed columns may be absent from a
// narrower statement).
QVariant valor(const dataset::DataSet &d, const char *nome)
{
    // An absent field and a null one give the same null result, so callers cannot tell them apart.
    const dataset::Field *f = d.FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}

// Writes the field if the record has it and otherwise does nothing, which lets the handlers serve
// statements that select fewer columns. A misspelt name is therefore ignored without notice.
void define(dataset::DataSet &d, const char *nome, const QVariant &v)
{
    if (dataset::Field *f = d.FindField(QString::fromLatin1(nome)))
        f->SetValue(v);
}

// True for null and for 0, the two ways a code or key can be "not filled in". Text that does not
// convert to a number also counts as 0.
bool zeroOuNulo(const QVariant &v)
{
    return v.isNull() || v.toDouble() == 0;
}

// Shows a refusal with the OK button only and abandons the save silently.
[[noreturn]] void recusa(const QString &texto, core::TMsgDlgType tipo)
{
    MessageDlg(texto, tipo, core::mbOK);
    // Abort throws, so callers need no return after recusa, and the code below a refusal may rely
    // on the check having passed.
    core::Abort();
}

// The user name in the form the species statements compare: trimmed and in upper case, matching
// the UPPER(TRIM(...)) they apply to the stored name.
QString usuarioEspecie()
{
    return UsuarioAtual().trimmed().toUpper();
}

bool especiePermitida(db::Connection &c, const QVariant &especie)
{
    if (especie.isNull())
        return false;
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :E AND UPPER(TRIM(USUARIO)) = :U"),
                    Params{}.set(QStringLiteral("E"), especie.toDouble(), ParamType::Float).set(QStringLiteral("U"), usuarioEspecie(), ParamType::String))
                .isEmpty();
}

// A company is permitted when EMPRESAS_PERMITIDAS has a row for it. The statement passes no user,
// so whatever narrows that source to the user lies in the database.
bool empresaPermitida(db::Connection &c, const QVariant &empresa)
{
    if (empresa.isNull())
        return false;
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E"),
                    Params{}.set(QStringLiteral("E"), empresa.toDouble(), ParamType::Float))
                .isEmpty();
}

QVariant razaoSocialEmpresa(const QVariant &empresa)
{
    return BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
}

// A setting with no value equals nothing, not even 0. Without the null test, toInt would turn it
// into 0 and match an expected 0.
bool configuracaoIgual(const char *chave, int valorEsperado)
{
    const QVariant v = LeConfiguracao(QString::fromLatin1(chave));
    return !v.isNull() && v.toInt() == valorEsperado;
}

// The sum of the title's rebate occurrences (Q_Ocorrencias).
double somaOcorrenciasAbatimento(db::Connection &c, const QVariant &chave)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG #4043*/ H.COMPLEMENTO FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
                                                    "JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
                                                    "WHERE H.SEQUENCIAL_TITULO_PAGAR = :K AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' "
                                                    "AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1"),
                                     Params{}.set(QStringLiteral("K"), chave.toDouble(), ParamType::Float));
    double soma = 0;
    for (int i = 0; i < rs.rowCount(); ++i) {
        // The complement is free text, so a decimal comma becomes a point before conversion:
        // "12,50" and "7.5" add up to 20. A thousands separator is not handled: "1.234,56" becomes
        // "1.234.56", which does not convert. That, or an empty complement, raises an exception
        // and stops the save instead of leaving the amount out of the sum.
        bool ok = false;
        const double v = rs.value(i, 0).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw core::Exception(QStringLiteral("'%1' não é um valor numérico válido").arg(rs.value(i, 0).toString()));
        soma += v;
    }
    return soma;
}

// The issue-date window of a new loose title (step 14 of the save).
void verificaDataEmissao(dataset::Query &t, const ContextoTitulo &ctx)
{
    // Outside the case this rule covers, the date is accepted as it stands. Past this point the
    // number of days is greater than zero.
    if (!habilitarDataEmissao(t))
        return;
    const int dias = DiasEmissaoTituloAvulso(t);
    const QDate hoje = core::Clock::now().date();
    // Both ends of the window are accepted. With 5 days and today the 20th, the 15th to the 20th
    // pass, while the 14th and the 21st are refused.
    const QDate menor = hoje.addDays(-dias);
    const QDate emissao = campo(t, "DATA_EMISSAO").AsDateTime().date();
    if (emissao.isValid() && emissao >= menor && emissao <= hoje) {
        // Once the date has passed, the window locks it. This happens during the save, before the
        // record is stored.
        if (ctx.detalhe)
            ctx.detalhe->bloqueiaDataEmissao();
        return;
    }
    core::MessageBox(QStringLiteral("Data de Emissão não permitida!") + QLatin1Char('\r') + QStringLiteral(" Informe uma data entre ") +
                         formats::DateToStr(menor) + QStringLiteral(" e ") + formats::DateToStr(hoje),
                     QStringLiteral("Atenção"), core::MB_ICONWARNING);
    core::Abort();
}

// Derives the title's bank account from its supplier and favoured supplier on each save, then
// refuses a changed favoured supplier on an approved title. The account is looked up again each
// time because either code may have changed since the last save.
void verificaFavorecido(dataset::Query &t, db::Connection &c)
{
    const QVariant favorecido = valor(t, "CODIGO_FAVORECIDO");
    if (zeroOuNulo(favorecido)) {
        // With no favoured supplier, an account left from an earlier choice must not stay on the
        // title.
        define(t, "ID_CONTA_CORRENTE_ENTIDADE", QVariant());
        return;
    }
    const db::ResultSet conta = c.query(
        QStringLiteral("SELECT C.ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C "
                       "JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE "
                       "JOIN KORVA_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = C.ID_ENTIDADE_FAVORECIDO "
                       "WHERE F.CODIGO_FORNECEDOR = :F AND FV.CODIGO_FORNECEDOR = :V ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE"),
        Params{}.set(QStringLiteral("F"), valor(t, "CODIGO_FORNECEDOR").toDouble(), ParamType::Float).set(QStringLiteral("V"), favorecido.toDouble(), ParamType::Float));
    // Several accounts may link the two entities; the statement orders by key, so the one with the
    // lowest key is taken. With none, the column is cleared and the save goes on.
    define(t, "ID_CONTA_CORRENTE_ENTIDADE", conta.isEmpty() ? QVariant() : conta.value(0, 0));

    // The approval rule compares with the earlier favoured supplier, so it applies just to a
    // stored title being edited, not to a new one.
    if (t.State() != dataset::dsEdit)
        return;
    const QVariant antes = campo(t, "CODIGO_FAVORECIDO").OldValue();
    // A null old value counts as a change: going from no favoured supplier to supplier 7 on an
    // approved title goes on to the checks below, while 7 to 7 stops here.
    if (!antes.isNull() && antes.toDouble() == favorecido.toDouble())
        return;
    if (!configuracaoIgual("APROVACAO_PAGAMENTO", 1) || valor(t, "SITUACAO_APROVACAO").toString() != QLatin1String("A"))
        return;
    const QVariant necessita = BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("NECESSITA_APROVACAO"),
                                               QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QString(), valor(t, "SEQUENCIAL_ESPECIE_TITULO"));
    // The refusal needs four things together: payment approval in use, the title at "A", a changed
    // favoured supplier and a species that requires approval.
    if (!necessita.isNull() && necessita.toInt() == 1)
        recusa(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!"),
               core::mtError);
}

// Cuts the time of day from the four date columns, skipping absent and null ones. It runs last in
// the save, after the checks that read the dates.
void truncaDatas(dataset::DataSet &t)
{
    for (const char *nome : {"DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "DATA_DESCONTO"}) {
        dataset::Field *f = t.FindField(QString::fromLatin1(nome));
        if (!f || f->IsNull())
            continue;
        const QDateTime v = f->AsDateTime();
        // Writes only when there is a time to remove, so a date already at midnight is not
        // assigned again.
        if (v.time() != QTime(0, 0))
            f->SetAsDateTime(v.date().startOfDay());
    }
}

// Tells the detail window which origins the user may pick for the current record. It runs after an
// edit starts and after a save, since the answer depends on the record's ORIGEM.
void ajustaOrigem(dataset::Query &t, const ContextoTitulo &ctx)
{
    if (!ctx.detalhe)
        return;
    bool grupo = true;
    const QSet<QChar> origens = OrigensHabilitadas(valor(t, "ORIGEM").toString(), configuracaoIgual("UTILIZA_ACADEMICO", 1),
                                                   ctx.detalhe->adiantamentoFornecedor(), &grupo);
    ctx.detalhe->habilitaOrigens(grupo, origens);
}

} // namespace

int DiasEmissaoTituloAvulso(dataset::Query &titulo)
{
    const QVariant v = titulo.connection().scalar(QStringLiteral("SELECT VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = :N"),
                                                  Params{}.set(QStringLiteral("N"), QStringLiteral("p$dias_emissao_titulo_avulso"), ParamType::String));
    // A missing parameter gives 0, which habilitarDataEmissao takes as "the rule is off".
    return v.isNull() ? 0 : int(qint16(v.toLongLong()));
}

// The issue-date window applies while a title of origin "D" is being inserted and the parameter is
// above zero. The parameter comes last in the test, so the database is read only when the first
// two conditions hold.
bool habilitarDataEmissao(dataset::Query &titulo)
{
    return titulo.State() == dataset::dsInsert && valor(titulo, "ORIGEM").toString() == QLatin1String("D") && DiasEmissaoTituloAvulso(titulo) > 0;
}

// Works out the selectable origins from the title's own origin and two switches. The group flag is
// a separate result that callers may decline by passing null.
QSet<QChar> OrigensHabilitadas(const QString &origem, bool utilizaAcademico, bool adiantamentoFornecedor, bool *grupoHabilitado)
{
    // A title of origin "O" offers no choice: the set is empty and the whole group is disabled.
    if (origem == QLatin1String("O")) {
        if (grupoHabilitado)
            *grupoHabilitado = false;
        return {};
    }
    if (grupoHabilitado)
        *grupoHabilitado = true;
    QSet<QChar> out = {QLatin1Char('M'), QLatin1Char('T'), QLatin1Char('D'), QLatin1Char('P')};
    // "C" and "L" exclude each other: "C" is offered when the academic setting is on and "L" when
    // it is off. With that setting off and supplier advances on, the set is M, T, D, P, L and A.
    out.insert(utilizaAcademico ? QLatin1Char('C') : QLatin1Char('L'));
    if (adiantamentoFornecedor)
        out.insert(QLatin1Char('A'));
    return out;
}

// Fills a new title in steps whose order matters: later ones read fields set by earlier ones, and
// the invoice block comes after the general defaults because it replaces several of them.
void Q_TituloPagarAfterInsert(dataset::Query &t, const ContextoTitulo &ctx)
{
    db::Connection &c = t.connection();
    // 1-2: key and company.
    define(t, "SEQUENCIAL_TITULO_PAGAR", ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR")));
    const QVariant empresaAtual = EmpresaAtual();
    // The list's company filter wins over the user's current company. Both are kept, because the
    // collection place below is looked up by the current company and not by the filtered one.
    const QVariant empresa = zeroOuNulo(ctx.empresaFiltro) ? empresaAtual : ctx.empresaFiltro;
    define(t, "CODIGO_EMPRESA", empresa);
    define(t, "RAZAO_SOCIAL_EMPRESA", razaoSocialEmpresa(empresa));
    // 3: collection place.
    QVariant local = c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                              Params{}.set(QStringLiteral("E"), empresaAtual.toDouble(), ParamType::Float));
    // Without a configured collection place, the current company itself is used.
    if (local.isNull())
        local = empresaAtual;
    define(t, "CODIGO_EMPRESA_LOCAL", local);
    define(t, "RAZAO_SOCIAL_LOCAL", razaoSocialEmpresa(local));
    // 4-5: creator, origin, modality and the amounts.
    define(t, "CODIGO_USUARIO", CodigoUsuarioAtual());
    define(t, "ORIGEM", QStringLiteral("D"));
    define(t, "USUARIO_CRIACAO", UsuarioAtual());
    define(t, "MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    for (const char *nome : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
                             "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
                             "VALOR_FECHAMENTO_CAMBIO"})
        define(t, nome, 0);
    define(t, "TIPO_DESCONTO", QStringLiteral("P"));
    define(t, "DESC_TIPO_DESCONTO", QStringLiteral("%"));
    // 6: species, "DUP" first, then "TIT", then any other the user may use.
    const db::ResultSet especie =
        c.query(QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E "
                               "WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
                               "AND UPPER(TRIM(U.USUARIO)) = :U) "
                               "ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.SEQUENCIAL_ESPECIE_TITULO"),
                Params{}.set(QStringLiteral("U"), usuarioEspecie(), ParamType::String));
    // Only the first row matters. If the user may use "CHQ" and "TIT", the ranks are 2 and 1, so
    // "TIT" is taken. With no permitted species the fields stay unset, and the save will refuse
    // the title until a permitted one is chosen.
    if (!especie.isEmpty()) {
        define(t, "SEQUENCIAL_ESPECIE_TITULO", especie.value(0, 0));
        define(t, "CODIGO_ESPECIE", especie.value(0, 1));
        define(t, "DESCRICAO_ESPECIE_TITULO", especie.value(0, 2));
    }
    // 7: currency of the company.
    const QVariant indice = BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"), QStringLiteral("CODIGO_EMPRESA"),
                                            QString(), valor(t, "CODIGO_EMPRESA"));
    define(t, "CODIGO_INDICE", indice);
    define(t, "DESCRICAO_INDICE", BuscaValorCampo(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INDICE"),
                                                  QString(), indice));
    // These four amounts take the display format of VALOR, so they are shown the same way as the
    // title's value.
    const QString formato = campo(t, "VALOR").DisplayFormat();
    for (const char *nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        if (dataset::Field *f = t.FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(formato);
    // 8: from the entry invoice that creates the title.
    if (const dataset::DataSet *nota = ctx.notaEntrada) {
        // From here the invoice's data replaces the defaults set above, including the company, the
        // origin and the value.
        define(t, "SEQUENCIAL_NOTA_ENTRADA", valor(*nota, "SEQUENCIAL_NOTA_ENTRADA"));
        define(t, "CODIGO_EMPRESA", valor(*nota, "CODIGO_EMPRESA"));
        const QVariant fornecedor = valor(*nota, "CODIGO_FORNECEDOR");
        // An invoice with no supplier code passes its client code on instead; just one of the two
        // is written.
        if (!zeroOuNulo(fornecedor))
            define(t, "CODIGO_FORNECEDOR", fornecedor);
        else
            define(t, "CODIGO_CLIENTE", valor(*nota, "CODIGO_CLIENTE"));
        define(t, "ORIGEM", QStringLiteral("M"));
        define(t, "VALOR", valor(*nota, "VALOR_TOTAL"));
        const QVariant numero = valor(*nota, "NOTA_ENTRADA");
        // The title number keeps the invoice number's text, while the bank's number goes through
        // an integer. An invoice number held as the text "00123" would give "00123" here and "123"
        // there.
        define(t, "NUMERO_TITULO", numero.isNull() ? QVariant() : QVariant(numero.toString()));
        define(t, "NUMERO_TITULO_BANCO", numero.isNull() ? QVariant() : QVariant(QString::number(numero.toLongLong())));
        db::ResultSet especieNota = c.query(
            QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C "
                           "JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO "
                           "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
            Params{}.set(QStringLiteral("C"), valor(*nota, "SEQUENCIAL_CATEGORIA_ENTRADA").toDouble(), ParamType::Float));
        // The species is sought in three places, stopping at the first that answers: the invoice's
        // category, the default of the invoice's company, then the species code written on the
        // invoice. If none answers, the user's default from step 6 remains.
        if (especieNota.isEmpty())
            especieNota = c.query(QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM KORVA_MAT.PARAMETRO_MATERIAIS P "
                                                 "JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT "
                                                 "WHERE P.CODIGO_EMPRESA = :E"),
                                  Params{}.set(QStringLiteral("E"), valor(*nota, "CODIGO_EMPRESA").toDouble(), ParamType::Float));
        if (!especieNota.isEmpty()) {
            define(t, "SEQUENCIAL_ESPECIE_TITULO", especieNota.value(0, 0));
            define(t, "CODIGO_ESPECIE", especieNota.value(0, 1));
            define(t, "DESCRICAO_ESPECIE_TITULO", especieNota.value(0, 2));
        } else {
            const QVariant chave = c.scalar(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :E"),
                                            Params{}.set(QStringLiteral("E"), valor(*nota, "ESPECIE").toString(), ParamType::String));
            if (!chave.isNull())
                define(t, "SEQUENCIAL_ESPECIE_TITULO", chave);
        }
        define(t, "RAZAO_SOCIAL_FORNECEDOR", BuscaValorCampo(QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                                                             QStringLiteral("CODIGO_FORNECEDOR"), QString(), valor(t, "CODIGO_FORNECEDOR")));
    }
    // 9: issued today, by the workstation's clock.
    define(t, "DATA_EMISSAO", core::Clock::now().date().startOfDay());
}

// Completes and checks the title before it is stored. The first refusal aborts the save, so later
// steps do not run; fields that earlier steps already set are not put back here. Keep the order:
// some checks use values derived by the steps above them.
void Q_TituloPagarBeforePost(dataset::Query &t, const ContextoTitulo &ctx)
{
    db::Connection &c = t.connection();
    const QVariant chave = valor(t, "SEQUENCIAL_TITULO_PAGAR");
    // The wallet value the detail window worked out goes with this save.
    if (ctx.detalhe)
        if (const std::optional<double> carteira = ctx.detalhe->valorCarteira())
            define(t, "VALOR_CARTEIRA", *carteira);
    // 1
    if (valor(t, "MODALIDADE_PAGAMENTO").isNull())
        define(t, "MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    // 2
    if (valor(t, "RAZAO_SOCIAL_FORNECEDOR").isNull())
        recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), core::mtError);
    // 3
    define(t, "SEQUENCIAL_ESPECIE_TITULO", BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                                           QStringLiteral("CODIGO_ESPECIE"), QString(), valor(t, "CODIGO_ESPECIE")));
    // 4
    const QVariant descricao = c.scalar(QStringLiteral("SELECT KORVA_FIN.DESCRICAO_TITULO(:K) FROM DUAL"),
                                        Params{}.set(QStringLiteral("K"), chave.toDouble(), ParamType::Float));
    // The description comes from a database function and is cut to its first 40 characters; a null
    // description clears the field.
    define(t, "FAVORECIDO", descricao.isNull() ? QVariant() : QVariant(descricao.toString().left(40)));
    // 5
    if (valor(t, "ORIGEM").toString() == QLatin1String("C")) {
        // For origin "C" the document must be an enrolment number. Text that is not a whole number
        // is refused without a query, with the same message as an enrolment of another company.
        bool numero = false;
        const qint64 matricula = valor(t, "DOCUMENTO").toString().trimmed().toLongLong(&numero);
        const bool existe =
            numero && !c.query(QStringLiteral("SELECT 1 FROM KORVA_ACAD.MATRICULA M JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE "
                                              "JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO WHERE M.ID_MATRICULA = :M AND C.CODIGO_EMPRESA = :E"),
                               Params{}.set(QStringLiteral("M"), double(matricula), ParamType::Float)
                                   .set(QStringLiteral("E"), valor(t, "CODIGO_EMPRESA").toDouble(), ParamType::Float))
                          .isEmpty();
        if (!existe)
            recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), core::mtError);
    }
    // 6
    if (ctx.detalhe && ctx.detalhe->possuiRateio()) {
        const QVariant dias = c.scalar(QStringLiteral("SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                       Params{}.set(QStringLiteral("E"), valor(t, "CODIGO_EMPRESA_LOCAL").toDouble(), ParamType::Float));
        // The limit belongs to the collection company, not the title's own, and a null or zero
        // limit switches the check off. With 30 days and an issue on 1 January, 31 January is
        // exactly 30 days away and passes; 1 February is 31 and is refused. A missing date also
        // skips the check.
        const QDate emissao = valor(t, "DATA_EMISSAO").toDateTime().date();
        const QDate vencimento = valor(t, "DATA_VENCIMENTO").toDateTime().date();
        if (!dias.isNull() && dias.toInt() > 0 && emissao.isValid() && vencimento.isValid() && emissao.daysTo(vencimento) > dias.toInt())
            recusa(QStringLiteral("Data vencimento maior que ") + QString::number(dias.toInt()) + QStringLiteral(" dias!"), core::mtInformation);
    }
    // 7
    const db::ResultSet fornecedor = c.query(QStringLiteral("SELECT SITUACAO, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                             Params{}.set(QStringLiteral("F"), valor(t, "CODIGO_FORNECEDOR").toDouble(), ParamType::Float));
    if (!fornecedor.isEmpty()) {
        // Two separate states are tested: the supplier's own situation, then that of the entity
        // behind it. A supplier can be active while its entity is not.
        if (fornecedor.value(0, 0).toString() == QLatin1String("I"))
            recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), core::mtError);
        const QVariant entidade = fornecedor.value(0, 1);
        if (!entidade.isNull() && EntidadeAtiva(entidade.toDouble()) == 0)
            recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), core::mtError);
    }
    // 8
    if (valor(t, "ORIGEM").toString() == QLatin1String("T") && zeroOuNulo(valor(t, "CONTRATO_CAMBIO")) && zeroOuNulo(valor(t, "ID_CONTRATO_CAMBIO"))) {
        // Reached for origin "T" when neither exchange-contract column is filled; a title tied to
        // an exchange contract needs no ordinary contract.
        const QVariant contrato = valor(t, "ID_CONTRATO");
        if (zeroOuNulo(contrato))
            recusa(QStringLiteral("É necessário informar o contrato !"), core::mtWarning);
        if (!ContratoDoFornecedor(c, contrato, valor(t, "CODIGO_FORNECEDOR")))
            recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), core::mtWarning);
    }
    // 9
    const double abatimento = somaOcorrenciasAbatimento(c, chave);
    if (valor(t, "ABATIMENTO").isNull() || valor(t, "ABATIMENTO").toDouble() != abatimento)
        define(t, "ABATIMENTO", abatimento);
    // 10
    if (!empresaPermitida(c, valor(t, "CODIGO_EMPRESA")))
        recusa(QStringLiteral("Empresa não permitida para este usuário! "), core::mtError);
    // The collection place is checked separately, as it may be a different company from the
    // title's.
    if (!empresaPermitida(c, valor(t, "CODIGO_EMPRESA_LOCAL")))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), core::mtError);
    // 11
    if (!zeroOuNulo(valor(t, "DESCONTO")) && valor(t, "DATA_DESCONTO").isNull()) {
        // The message and the abort are written out here, rather than through recusa, so that the
        // focus can move to the discount date between them.
        MessageDlg(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"),
                   core::mtError, core::mbOK);
        if (ctx.detalhe)
            ctx.detalhe->focaDataDesconto();
        core::Abort();
    }
    // 12
    if (!especiePermitida(c, valor(t, "SEQUENCIAL_ESPECIE_TITULO"))) {
        // The key tested is the one step 3 looked up from CODIGO_ESPECIE, so that step has to come
        // first. The focus moves to the species before the abort.
        MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), core::mtError, core::mbOK);
        if (ctx.detalhe)
            ctx.detalhe->focaEspecie();
        core::Abort();
    }
    // 13
    define(t, "TIPO_DESCONTO", valor(t, "DESC_TIPO_DESCONTO").toString() == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V"));
    // 14
    verificaDataEmissao(t, ctx);
    // 15
    verificaFavorecido(t, c);
    // The statements store the dates by the day.
    truncaDatas(t);
}

// Work that belongs to the detail window once the title is stored. Without a window there is
// nothing to do.
void Q_TituloPagarAfterPost(dataset::Query &t, const ContextoTitulo &ctx)
{
    if (!ctx.detalhe)
        return;
    ctx.detalhe->GeraCustoTituloPagar();
    // With data replication in use, the company of a stored title may no longer be changed, so its
    // field is locked once it is filled.
    if (configuracaoIgual("UTILIZA_REPLICACAO_DADOS", 1) && !zeroOuNulo(valor(t, "CODIGO_EMPRESA")))
        ctx.detalhe->bloqueiaEmpresa();
    ajustaOrigem(t, ctx);
}

// Brings the record being edited into line with the database, since the list may have been read
// before someone else approved the title or moved its due date.
void Q_TituloPagarAfterEdit(dataset::Query &t, const ContextoTitulo &ctx)
{
    if (dataset::Field *f = t.FindField(QStringLiteral("VALOR_LIQUIDO")))
        f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    ajustaOrigem(t, ctx);
    const db::ResultSet armazenado =
        t.connection().query(QStringLiteral("SELECT SITUACAO_APROVACAO, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                             Params{}.set(QStringLiteral("K"), valor(t, "SEQUENCIAL_TITULO_PAGAR").toDouble(), ParamType::Float));
    // If the title is no longer stored, the record is left as it is.
    if (armazenado.isEmpty())
        return;
    const QString situacao = armazenado.value(0, 0).toString();
    // Each value is written only when it differs, so a record that is already up to date gets no
    // assignments.
    if (valor(t, "SITUACAO_APROVACAO").toString() != situacao)
        define(t, "SITUACAO_APROVACAO", armazenado.value(0, 0));
    // A null or unknown situation reads as "Pendente", as do codes other than V, A and R.
    const QString texto = situacao == QLatin1String("V")   ? QStringLiteral("Vistado")
                          : situacao == QLatin1String("A") ? QStringLiteral("Aprovado")
                          : situacao == QLatin1String("R") ? QStringLiteral("Não Aprovado")
                                                           : QStringLiteral("Pendente");
    if (valor(t, "SITUACAO").toString() != texto)
        define(t, "SITUACAO", texto);
    const QVariant vencimento = armazenado.value(0, 1);
    if (vencimento.toDateTime() != valor(t, "DATA_VENCIMENTO").toDateTime())
        define(t, "DATA_VENCIMENTO", vencimento);
}

// Shows the sales order of the title just reached. A title without one sends an empty text, which
// replaces the previous record's description.
void Q_TituloPagarAfterScroll(dataset::Query &t, const ContextoTitulo &ctx)
{
    if (!ctx.detalhe || !t.Active())
        return;
    const QVariant ordem = valor(t, "ID_ORDEM_VENDA");
    ctx.detalhe->mostraOrdemVenda(
        ordem.isNull() ? QString()
                       : BuscaValorCampo(QStringLiteral("KORVA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_ORDEM_VENDA"), QString(), ordem)
                             .toString());
}

// Refuses to delete titles that belong to another screen, then those already in the approval
// process. Returning normally lets the deletion go on.
void Q_TituloPagarBeforeDelete(dataset::Query &t, const ContextoTitulo &ctx)
{
    // A list opened for origin "O" is exempt from this test. The separate check for an empty
    // origin is needed because contains finds an empty string in any text, so a title without
    // origin would be refused.
    if (ctx.origemLista != QLatin1String("O") && QStringLiteral("MTAO").contains(valor(t, "ORIGEM").toString()) &&
        !valor(t, "ORIGEM").toString().isEmpty())
        recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas "
                              "respectivas Telas!"),
               core::mtInformation);
    // Without the payment-approval setting, the approval rows are not looked at.
    if (!configuracaoIgual("APROVACAO_PAGAMENTO", 1))
        return;
    const db::ResultSet tipos = t.connection().query(
        QStringLiteral("SELECT TIPO, COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :K GROUP BY TIPO"),
        Params{}.set(QStringLiteral("K"), valor(t, "SEQUENCIAL_TITULO_PAGAR").toDouble(), ParamType::Float));
    QSet<QString> presentes;
    for (int i = 0; i < tipos.rowCount(); ++i)
        if (tipos.value(i, 1).toInt() > 0)
            presentes.insert(tipos.value(i, 0).toString());
    // The order of the three tests picks the message: a title with both "V" and "A" rows is
    // reported as approved.
    if (presentes.contains(QStringLiteral("A")))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"), core::mtInformation);
    if (presentes.contains(QStringLiteral("V")))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"), core::mtInformation);
    if (presentes.contains(QStringLiteral("R")))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"), core::mtInformation);
}

// Connects the handlers to the query's events; until then none of the rules run on it.
void InstalaRegrasTituloPagar(dataset::Query &titulo, const ContextoTitulo &contexto)
{
    // The handlers keep pointers, not copies. The context must therefore outlive them, and later
    // changes to it, such as another invoice or window, are seen at the next event. The query is
    // captured too because the events pass a plain DataSet while the rules need a Query.
    const ContextoTitulo *ctx = &contexto;
    dataset::Query *q = &titulo;
    titulo.AfterInsert = [q, ctx](dataset::DataSet &) { Q_TituloPagarAfterInsert(*q, *ctx); };
    titulo.BeforePost = [q, ctx](dataset::DataSet &) { Q_TituloPagarBeforePost(*q, *ctx); };
    titulo.AfterPost = [q, ctx](dataset::DataSet &) { Q_TituloPagarAfterPost(*q, *ctx); };
    titulo.AfterEdit = [q, ctx](dataset::DataSet &) { Q_TituloPagarAfterEdit(*q, *ctx); };
    titulo.AfterScroll = [q, ctx](dataset::DataSet &) { Q_TituloPagarAfterScroll(*q, *ctx); };
    titulo.BeforeDelete = [q, ctx](dataset::DataSet &) { Q_TituloPagarBeforeDelete(*q, *ctx); };
}

// True when the contract exists, has one of the three accepted kinds and fits the supplier. A
// contract with no supplier of its own fits any: COALESCE then compares the given code with
// itself. For supplier 7, contracts of 7 or of none pass, and one of 8 does not.
bool ContratoDoFornecedor(db::Connection &c, const QVariant &contrato, const QVariant &fornecedor)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.CONTRATO C JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO "
                                   "WHERE C.ID_CONTRATO = :p_id_contrato AND TC.TIPO IN ('FO', 'DP', 'CG') "
                                   "AND COALESCE(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor"),
                    db::Params{}
                        .set(QStringLiteral("p_id_contrato"), contrato.toDouble(), db::ParamType::Float)
                        .set(QStringLiteral("p_fornecedor"), fornecedor.toDouble(), db::ParamType::Float))
                .isEmpty();
}

} // namespace korva::payables
