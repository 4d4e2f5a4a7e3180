#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The shipping file a customer receives with each invoice, in the layout registered for it
// (KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC and its fields KORVA_VEN.LAYOUT_EXP_REC_CAMPOS), and the database's
// number and date masks the layouts are written in, reproduced here without asking the database.

// ---- The database's masks -------------------------------------------------------------------------

// TO_CHAR(valor, mascara) for a number mask of 9, 0, the group separators "," and "G", the decimal point
// "." or "D", "$", a leading or trailing "S", a trailing "MI" and a leading "FM" (no fill blanks, the
// optional decimals' trailing zeros dropped). Rounded half away from zero on the decimal value; a number
// wider than the mask gives "#" for every character of the mask and one more. Throws core::Exception for
// any other element ("Formato numérico inválido: ...").
QString toCharNumero(double valor, const QString &mascara);
// TO_CHAR(data, mascara) for the date elements YYYY YYY YY Y RRRR RR MM MON MONTH DD DDD D DY DAY HH24 HH12
// HH MI SS SSSSS AM PM, "FM", the punctuation - / , . ; : and blanks and quoted text; month and day
// names in Portuguese. Throws core::Exception for any other element.
QString toCharData(const QDateTime &data, const QString &mascara);
// TO_DATE(texto, 'DD/MM/YYYY HH24:MI:SS') as the database reads it: the fields in that order separated by
// any punctuation or blanks, the time (or its end) left out for midnight. Throws core::Exception for a text
// that is not such a date.
QDateTime toDateDiaHora(const QString &texto);

// The layout's number mask applied: `formato` with every "," read as "." and "FM" removed, the number in
// that mask without fill blanks, cut to the mask's length; a decimal comma when the layout wrote one.
QString formatarNumeroMascara(const QString &formato, double numero);
// A text day/month/year hours:minutes:seconds written with the layout's date mask (every "," read as ".");
// empty for an empty text.
QString formatarHoraMascara(const QString &valor, const QString &formato);
// The value's text cut or padded with blanks on the right to the length of `formato`; a null or empty value
// counts as one blank (so a null gives blanks only).
QString completarEspacosDireita(const QString &formato, const QString &valor);

// ---- The layout and the shipping data ---------------------------------------------------------------

// A field of a layout: the source column of the data view, its display name (the file's column name) and
// its format text.
struct CampoLayoutExpedicao
{
    QString campo;
    QString descricao;
    QString formato;
};

// The fields of a layout in layout order (Q_LayoutArquivoCampos), joined with the fields a layout may use.
QString SQLLayoutArquivoCampos();
std::vector<CampoLayoutExpedicao> lerCamposLayout(db::Connection &conexao, double idLayout);
// The layout's file-kind letter (FORMATO of KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC); empty when there is none.
QString retornaFormatoLayout(db::Connection &conexao, double idLayout);
// The file's extension for a kind letter (".txt" for T, P, F and I, ".json" for J, ".csv" for E); empty
// for any other letter.
QString extensaoArquivoExpedicao(const QString &tipo);

// The shipping data of one invoice: per column its display name, its format and whether it is numeric;
// the rows in the view's order.
struct DadosExpedicao
{
    QStringList nomes;
    QStringList formatos;
    QVector<bool> numerica;
    std::vector<QVector<QVariant>> linhas;
};

// A field whose source column is not a column of the shipping-data view.
class CampoLayoutInvalido : public std::runtime_error
{
public:
    CampoLayoutInvalido(const QString &campo, const QString &mensagem);
    QString campo() const { return m_campo; }
    QString mensagem() const { return m_mensagem; }

private:
    QString m_campo;
    QString m_mensagem;
};

// The columns of the shipping-data view KORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC, upper case.
QStringList colunasDadosExpedicao(db::Connection &conexao);
// The shipping-data query of the fields: one select item per field in their order, each a column of the
// view named by the catalogue (never by the layout's text) under a generated alias; the invoice is the
// parameter ID_NOTA_FISCAL. Throws CampoLayoutInvalido for a field that is not a column of the view.
QString SQLDadosExpedicao(const std::vector<CampoLayoutExpedicao> &campos, const QStringList &colunasVisao);
// The shipping data of the invoice for the fields.
DadosExpedicao lerDadosExpedicao(db::Connection &conexao, const std::vector<CampoLayoutExpedicao> &campos,
                                 double idNotaFiscal);

// ---- The writers ------------------------------------------------------------------------------------

// The two consoles write the same layouts and differ in two details: the native console trims the CSV's
// numeric fields too (a null under a "9" format is an empty field there, one blank in the server's file),
// and in kind T it writes a null under a "9" format as one blank in the first field (the server's file has
// nothing there). The native console's e-mail text must also belong to notification process 7.
enum class VarianteArquivoExpedicao { Servidor, Nativa };

// A value's text as the desktop shows a field: numbers with a decimal comma, a date as day/month/year and
// its time when not midnight, a null as empty.
QString textoValorCampo(const QVariant &valor);

// The text kinds F (fixed width), P (";"), T (",") and I ("|"): one line per row ended by CR LF, in the
// workstations' 8-bit code page. Any other letter gives an empty file. `rotuloAtual` takes the label of
// the column being written ("2 - Peso"), which names the column of a format error.
QByteArray exportarArquivoExpedicao(const DadosExpedicao &dados, const QString &tipo, QString &rotuloAtual,
                                     VarianteArquivoExpedicao variante = VarianteArquivoExpedicao::Servidor);
// Kind J: one line holding an array of one object per row (compact; text outside ASCII escaped).
QByteArray arquivoExpedicaoJson(const DadosExpedicao &dados, QString &rotuloAtual);
// Kind E: the header of the column names and one line per row, ";"-separated, every line ended by CR LF.
QByteArray arquivoExpedicaoCsv(const DadosExpedicao &dados, QString &rotuloAtual,
                               VarianteArquivoExpedicao variante = VarianteArquivoExpedicao::Servidor);
// The file of the kind (empty for a letter of no kind).
QByteArray conteudoArquivoExpedicao(const DadosExpedicao &dados, const QString &tipo, QString &rotuloAtual,
                                    VarianteArquivoExpedicao variante = VarianteArquivoExpedicao::Servidor);

// ---- The step after sending: file, e-mails ----------------------------------------------------------

// A sent invoice whose customer may want the file.
struct NotaArquivoExpedicao
{
    double idNotaFiscal = 0;
    double idEntidadeDest = 0;
    double codigoEmpresa = 0;
    QString nomeDest;
    QString numeroDocumento;
    QString numeroPedido; // "<NUMERO_PEDIDO>" in the e-mail text: the invoice's own sales order as read
};

// The invoices of those keys (in their order) with their recipient entity and name, company, number and the
// number of their own sales order (empty for an invoice of none).
std::vector<NotaArquivoExpedicao> lerNotasArquivoExpedicao(db::Connection &conexao, const std::vector<double> &idsNotaFiscal);

// The shipping files of the sent invoices queued as e-mails (KORVA.NOTIFICACAO with the file in
// KORVA.NOTIFICACAO_ANEXO, both in one transaction), one per billing address of the customer. The files
// are written into `pastaTemporaria` and removed once queued.
class EnvioArquivoExpedicao
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EnvioArquivoExpedicao(db::Connection &conexao, QString pastaTemporaria, Log log);

    // Per invoice: the customer's preference and layout checks, then the file step.
    void enviarArquivoExpedicaoEmail(const std::vector<NotaArquivoExpedicao> &notas);
    // The file of one invoice in the layout and its e-mails.
    void gerarArquivoExpedicao(const std::vector<CampoLayoutExpedicao> &campos, const NotaArquivoExpedicao &nota,
                               double idLayout);
    // Queues one e-mail with the file; false when nothing was stored.
    bool gerarNotificacaoArquivoExpedicao(const QString &arquivo, const QString &destinatario, double codigoEmpresa,
                                          const QString &chave, const QString &numeroPedido);

    // The console the files are written for.
    VarianteArquivoExpedicao variante = VarianteArquivoExpedicao::Servidor;
    int FcontrolaExibicaoMSGExpedicao = 0;
    bool vExisteAutoTexto = false;
    // The label of the column being written.
    QString rotuloColunaAtual;

private:
    void vermelho(const QString &texto);

    db::Connection &m_conexao;
    QString m_pasta;
    Log m_log;
};

} // namespace korva::edoc_manager
